// How far the solid pixels reach along the principal axes: for each axis the span of the pixel
// projections plus one pixel, so that a half-extent is never 0.
#pragma once

#include "effect/shape/coverage_scan.h"
#include "effect/records/mask_field.h"

VELLORA_NAMESPACE_BEGIN

// Needs the centroid, the axes and (for theta == 0 in the Windows code paths) the bounding box
// already in the field; writes extentU, extentV and minExtent. `far` starts the running minima.
void measureExtents(VelloraMaskField &field, const CoverageScan &scan, double theta, double far);

VELLORA_NAMESPACE_END

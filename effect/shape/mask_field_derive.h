// Everything a mask field is derived from once its size and placement are stored: the pass over the
// input (clamping, boxes, counts, first moments), then the centroid, axes and extents of the solid
// pixels, then the inside distance. The input comes from a source (effect/shape/coverage_scan.h), so
// the Windows code paths can read the matte's alpha directly instead of a copy of it.
#pragma once

#include "effect/shape/coverage_scan.h"

VELLORA_NAMESPACE_BEGIN

// Sizes both rasters to width x height (their contents are then written by the scan) and clears
// maxDistance and segmentCount.
void prepareFieldRasters(VelloraMaskField &field);

// The steps after the scan; false when no pixel is solid or the weights do not add up to more than 0.
bool finishMaskField(VelloraMaskField &field, const CoverageScan &scan, double far);

// Stores the raster's size and its place in the frame (a frame size <= 0 meaning the raster's);
// returns the distance that stands for "farther than any real one" in that frame.
double placeMaskField(VelloraMaskField &field, long width, long height, long originX, long originY,
                      long frameWidth, long frameHeight);

template <typename Source>
bool deriveMaskField(const Source &source, VelloraMaskField &field, double far) {
    prepareFieldRasters(field);
    const CoverageScan scan = scanCoverage(source, field, far);
    return finishMaskField(field, scan, far);
}

VELLORA_NAMESPACE_END

// How much of each pixel a closed polygon covers under the non-zero winding rule.
//
// Pixel (x, y) is the unit square [x, x + 1] x [y, y + 1] of outline coordinates, its centre at
// (x + 0.5, y + 0.5): outline coordinates count pixel corners, as a compositing host places a
// layer's pixels.
//
// exactAreaCoverage gives the area of each pixel's square where the winding number is non-zero, exact
// up to floating-point rounding for every polygon, self-intersecting and overlapping ones included:
// each pixel row is cut into strips at every vertex and every crossing of two edges, so that within a
// strip the edges keep their left-to-right order and the non-zero spans between them are trapezoids,
// whose area is split over the pixel columns exactly.
//
// pixelCentreCoverage is the draft form: 1 where the winding number at the pixel centre is non-zero,
// else 0 (a centre exactly on a left edge is inside, on a right edge outside).
#pragma once

#include <functional>

#include "headless/outline_flattening.h"
#include "hostapi/effect_api.h"

namespace headless {

// Called once for every row of the rectangle, top to bottom, with rect.right - rect.left values,
// the first for column rect.left.
typedef std::function<void(long y, const double *coverage)> CoverageRowSink;

void exactAreaCoverage(const OutlinePolygon &polygon, const PF_Rect &rect, const CoverageRowSink &sink);
void pixelCentreCoverage(const OutlinePolygon &polygon, const PF_Rect &rect, const CoverageRowSink &sink);

}  // namespace headless

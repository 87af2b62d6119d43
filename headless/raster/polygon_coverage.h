// How much of each pixel a closed polygon covers under the non-zero winding rule.
//
// Pixel (x, y) is the unit square [x, x + 1] x [y, y + 1] of outline coordinates, its centre at
// (x + 0.5, y + 0.5): outline coordinates count pixel corners, as a compositing host places a
// layer's pixels.
//
// exactAreaCoverage gives the area of each pixel's square where the winding number is non-zero, exact
// up to floating-point rounding for self-intersecting and overlapping polygons too: each pixel row is
// swept from top to bottom, keeping the sides in their order across the row and swapping neighbours
// where they cross, and every stretch of a side along which exactly one of its two neighbouring
// gaps has winding zero is a straight boundary piece whose area is split over the columns exactly
// (crossing_sweep.h). A row with k sides and I crossings inside it costs O((k + I) log k). A row
// whose sides cross more than about 4 times per side on average or once per 4 columns (and more
// than about a thousand times), or that holds more sides than columns, is too tangled for that to pay: it is
// sampled on up to 64 lines instead, exact along each line (sampled_row.h), at a cost linear in its
// sides. Ordinary outlines never come near that; a scribble of thousands of corners jumping across
// the layer does, and its approximate rows stay within about 1/256 of the exact areas on average
// where they are sampled on all 64 lines. An outline whose sides cross the rows of the rectangle more
// than 4 times per pixel (a million corners jumping about a UHD layer) is sampled as a whole from a
// compact copy of its sides instead (crowded_rows.h), on up to 4 lines per row, 8 points across.
//
// pixelCentreCoverage is the draft form: 1 where the winding number at the pixel centre is non-zero,
// else 0 (a centre exactly on a left edge is inside, on a right edge outside).
#pragma once

#include <functional>

#include "headless/raster/outline_flattening.h"
#include "hostapi/effect_api.h"

namespace headless {

// Called once for every row of the rectangle, top to bottom, with rect.right - rect.left values,
// the first for column rect.left.
typedef std::function<void(long y, const double *coverage)> CoverageRowSink;

void exactAreaCoverage(const OutlinePolygon &polygon, const PF_Rect &rect, const CoverageRowSink &sink);
void pixelCentreCoverage(const OutlinePolygon &polygon, const PF_Rect &rect, const CoverageRowSink &sink);

}  // namespace headless

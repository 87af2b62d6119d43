// Turns a mask outline into the closed polygon the scan converter fills.
//
// Every Bezier segment is subdivided until its handles lie within kFlatness of its chord's line. The
// curve then strays at most 0.75 kFlatness from the polygon, so the area between them inside any one
// pixel stays below 3e-4 of the pixel, a tenth of one step of an 8-bit alpha. Work is bounded whatever the coordinates: pieces whose control hull lies
// wholly outside the region of interest become their chord at once (the winding number of every
// point inside the region is unchanged by that), subdivision stops at a fixed depth, and the whole
// outline has a budget of points after which every remaining piece is taken as its chord.
//
// An open outline is closed by a straight line from its last vertex to its first, as the host
// fills it. Vertices with a non-finite position are skipped; non-finite handles count as zero
// handles (a straight segment).
#pragma once

#include <vector>

#include "headless/raster/mask_outline.h"

namespace headless {

struct OutlinePoint {
    double x, y;
};

// A closed polygon: the last point joins the first.
typedef std::vector<OutlinePoint> OutlinePolygon;

// An axis-aligned region of interest in outline coordinates.
struct OutlineRegion {
    double left, top, right, bottom;
};

constexpr double kFlatness = 2.5e-4;

OutlinePolygon flattenOutline(const MaskOutline &outline, const OutlineRegion &region);

}  // namespace headless

// The sides of a closed polygon as the scan converters walk them: every side that is not horizontal,
// stored top to bottom with the direction it runs in, and the table of sides that overlap each pixel
// row as the rows are walked top to bottom.
#pragma once

#include <cstddef>
#include <vector>

#include "headless/raster/outline_flattening.h"

namespace headless {

// A non-horizontal polygon side, stored top to bottom (y0 < y1); dir is +1 when the polygon runs
// downwards along it, -1 when upwards. Horizontal sides change no winding number and are dropped.
struct Edge {
    double x0, y0, x1, y1;
    int dir;
};

// x of the side's line at height y, clamped to the side's ends.
inline double xAt(const Edge &e, double y) {
    if (y <= e.y0) return e.x0;
    if (y >= e.y1) return e.x1;
    return e.x0 + (e.x1 - e.x0) * ((y - e.y0) / (e.y1 - e.y0));
}

// The sides of the polygon (the last point joins the first), sorted by their top; sides with a
// non-finite end are left out.
std::vector<Edge> edgesByTop(const OutlinePolygon &polygon);

// Walks pixel rows top to bottom, keeping the sides that overlap each row.
class ActiveEdgeTable {
public:
    explicit ActiveEdgeTable(std::vector<Edge> edges) : edges_(std::move(edges)) {}

    // The sides with y0 < bottom and y1 > top; rows must be asked for top to bottom.
    const std::vector<const Edge *> &edgesOverlapping(double top, double bottom);

private:
    std::vector<Edge> edges_;
    std::size_t next_ = 0;
    std::vector<const Edge *> active_;
};

}  // namespace headless

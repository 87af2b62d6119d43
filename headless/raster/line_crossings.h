// Where the polygon's sides cross one horizontal line, and the stretches of that line where the
// winding number is not zero. The draft scan conversion samples pixel centres with it, and rows
// too tangled for the exact sweep are sampled on several lines per pixel row.
#pragma once

#include <algorithm>
#include <vector>

#include "headless/raster/polygon_edges.h"

namespace headless {

struct LineCrossing {
    double x;
    int dir;
};

// The sides that hold the line at height y (y0 <= y < y1, so a vertex on the line is counted once).
void lineCrossings(const std::vector<const Edge *> &edges, double y, std::vector<LineCrossing> *out);

// Sorts the crossings and calls span(from, to) for every stretch [from, to) of non-zero winding,
// left to right.
template <typename SpanFn>
void forEachNonZeroSpan(std::vector<LineCrossing> *crossings, SpanFn span) {
    std::sort(crossings->begin(), crossings->end(), [](const LineCrossing &p, const LineCrossing &q) { return p.x < q.x; });
    int winding = 0;
    double from = 0.0;
    for (const LineCrossing &c : *crossings) {
        const int before = winding;
        winding += c.dir;
        if (before == 0 && winding != 0) from = c.x;
        if (before != 0 && winding == 0) span(from, c.x);
    }
}

}  // namespace headless

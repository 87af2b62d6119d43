// Where the polygon's sides cross one horizontal line, put in left-to-right order, and the stretches
// of that line where the winding number is not zero. The draft scan conversion samples pixel centres
// with it, and rows too tangled for the exact sweep are sampled on several lines per pixel row.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "headless/raster/polygon_edges.h"

namespace headless {

struct LineCrossing {
    double x;
    const Edge *edge;
};

// The sides that hold the line at height y (y0 <= y < y1, so a vertex on the line is counted once).
void lineCrossings(const std::vector<const Edge *> &edges, double y, std::vector<LineCrossing> *out);

// Sorts crossings by x. A tangled row of a large layer holds hundreds of thousands of crossings on
// every line, so they are first dealt into buckets of equal width over [lo, hi] (as many buckets as
// crossings, up to 16 per unit) and only each bucket is sorted: linear time for crossings spread
// over the line, O(n log n) when they all bunch in one place. Values outside [lo, hi] go to the end
// buckets, which keeps the order right for any finite x.
class CrossingOrder {
public:
    void sort(std::vector<LineCrossing> *crossings, double lo, double hi);

private:
    std::vector<std::uint32_t> starts_;
    std::vector<std::uint32_t> buckets_;
    std::vector<LineCrossing> dealt_;
};

// Calls span(open, close) for every stretch of non-zero winding of sorted crossings, left to right:
// open is the crossing where the stretch begins, close where it ends.
template <typename SpanFn>
void forEachNonZeroSpan(const std::vector<LineCrossing> &sorted, SpanFn span) {
    int winding = 0;
    std::size_t open = 0;
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        const int before = winding;
        winding += sorted[i].edge->dir;
        if (before == 0 && winding != 0) open = i;
        if (before != 0 && winding == 0) span(sorted[open], sorted[i]);
    }
}

}  // namespace headless

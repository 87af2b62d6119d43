/*
 * Stores each side from its upper to its lower end with its original direction as a sign, then
 * hands out the sides overlapping each row.
 */
#include "headless/raster/polygon_edges.h"

#include <algorithm>
#include <cmath>

namespace headless {

std::vector<Edge> edgesByTop(const OutlinePolygon &polygon) {
    std::vector<Edge> edges;
    const std::size_t n = polygon.size();
    edges.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const OutlinePoint &a = polygon[i];
        const OutlinePoint &b = polygon[(i + 1) % n];
        if (!(std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(b.x) && std::isfinite(b.y))) continue;
        // Level sides match neither test and are dropped, as they span no height.
        if (a.y < b.y) edges.push_back(Edge{a.x, a.y, b.x, b.y, 1});
        if (a.y > b.y) edges.push_back(Edge{b.x, b.y, a.x, a.y, -1});
    }
    std::sort(edges.begin(), edges.end(), [](const Edge &p, const Edge &q) { return p.y0 < q.y0; });
    return edges;
}

// Rows must be asked for in descending order down the layer, because dropped sides do not return.
// The next call changes the returned list.
const std::vector<const Edge *> &ActiveEdgeTable::edgesOverlapping(double top, double bottom) {
    while (next_ < edges_.size() && edges_[next_].y0 < bottom) active_.push_back(&edges_[next_++]);
    active_.erase(std::remove_if(active_.begin(), active_.end(), [top](const Edge *e) { return e->y1 <= top; }),
                  active_.end());
    return active_;
}

}  // namespace headless

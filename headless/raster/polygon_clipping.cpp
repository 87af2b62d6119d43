#include "headless/raster/polygon_clipping.h"

#include <cmath>

namespace headless {

namespace {

// a + (b - a) t, which keeps a side parallel to the clipping line exactly where it was; when b - a
// overflows, (1 - t) a + t b, which cannot.
double blend(double a, double b, double t) {
    const double d = b - a;
    return std::isfinite(d) ? a + d * t : (1.0 - t) * a + t * b;
}

// Where a->b crosses the line coordinate == edge along one axis; the halves keep the difference
// finite for any finite coordinates.
double crossingParameter(double a, double b, double edge) {
    return (edge * 0.5 - a * 0.5) / (b * 0.5 - a * 0.5);
}

// One pass of Sutherland-Hodgman against the half-plane that keeps points with
// sign * (coordinate - edge) <= 0 on the given axis.
OutlinePolygon clipAgainst(const OutlinePolygon &in, bool alongX, double edge, double sign) {
    OutlinePolygon out;
    if (in.empty()) return out;
    out.reserve(in.size() + 4);
    auto coordinate = [alongX](const OutlinePoint &p) { return alongX ? p.x : p.y; };
    auto inside = [&](const OutlinePoint &p) { return sign * (coordinate(p) - edge) <= 0.0; };
    // Taken from the end nearer the line: from a far one (a vertex 1e270 away), the parameter rounds
    // to the near end's side and the other coordinate lands as far off as the far end's.
    auto crossing = [&](const OutlinePoint &a, const OutlinePoint &b) {
        const bool fromB = std::fabs(coordinate(b) * 0.5 - edge * 0.5) < std::fabs(coordinate(a) * 0.5 - edge * 0.5);
        const OutlinePoint &nearEnd = fromB ? b : a, &farEnd = fromB ? a : b;
        const double t = crossingParameter(coordinate(nearEnd), coordinate(farEnd), edge);
        return alongX ? OutlinePoint{edge, blend(nearEnd.y, farEnd.y, t)} : OutlinePoint{blend(nearEnd.x, farEnd.x, t), edge};
    };
    OutlinePoint previous = in.back();
    for (const OutlinePoint &current : in) {
        const bool currentIn = inside(current), previousIn = inside(previous);
        if (currentIn != previousIn) out.push_back(crossing(previous, current));
        if (currentIn) out.push_back(current);
        previous = current;
    }
    return out;
}

}  // namespace

OutlinePolygon clipPolygonToRegion(const OutlinePolygon &polygon, const OutlineRegion &region) {
    OutlinePolygon clipped = clipAgainst(polygon, true, region.left, -1.0);
    clipped = clipAgainst(clipped, true, region.right, 1.0);
    clipped = clipAgainst(clipped, false, region.top, -1.0);
    return clipAgainst(clipped, false, region.bottom, 1.0);
}

}  // namespace headless

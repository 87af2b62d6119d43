#include "headless/raster/outline_flattening.h"

#include <cmath>
#include <cstddef>

namespace headless {

namespace {

constexpr int kMaxDepth = 48;
constexpr std::size_t kPointBudget = std::size_t(1) << 21;

struct Cubic {
    OutlinePoint p0, p1, p2, p3;
};

bool finitePoint(double x, double y) { return std::isfinite(x) && std::isfinite(y); }

// Halves are formed as a * 0.5 + b * 0.5 so that coordinates near the double range never overflow.
OutlinePoint mid(const OutlinePoint &a, const OutlinePoint &b) {
    return OutlinePoint{a.x * 0.5 + b.x * 0.5, a.y * 0.5 + b.y * 0.5};
}

void split(const Cubic &c, Cubic *first, Cubic *second) {
    const OutlinePoint p01 = mid(c.p0, c.p1), p12 = mid(c.p1, c.p2), p23 = mid(c.p2, c.p3);
    const OutlinePoint p012 = mid(p01, p12), p123 = mid(p12, p23);
    const OutlinePoint m = mid(p012, p123);
    *first = Cubic{c.p0, p01, p012, m};
    *second = Cubic{m, p123, p23, c.p3};
}

bool hullMissesRegion(const Cubic &c, const OutlineRegion &r) {
    const double xs[4] = {c.p0.x, c.p1.x, c.p2.x, c.p3.x};
    const double ys[4] = {c.p0.y, c.p1.y, c.p2.y, c.p3.y};
    double minX = xs[0], maxX = xs[0], minY = ys[0], maxY = ys[0];
    for (int i = 1; i < 4; ++i) {
        minX = std::fmin(minX, xs[i]);
        maxX = std::fmax(maxX, xs[i]);
        minY = std::fmin(minY, ys[i]);
        maxY = std::fmax(maxY, ys[i]);
    }
    return maxX < r.left || minX > r.right || maxY < r.top || minY > r.bottom;
}

// Distance of p from the line through a and b (from a when a and b coincide).
double distanceFromChord(const OutlinePoint &p, const OutlinePoint &a, const OutlinePoint &b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double length = std::hypot(dx, dy);
    if (length == 0.0) return std::hypot(p.x - a.x, p.y - a.y);
    return std::fabs((p.x - a.x) * dy - (p.y - a.y) * dx) / length;
}

bool flatEnough(const Cubic &c) {
    // A NaN from overflowing arithmetic compares false and keeps subdividing, up to the depth limit.
    return distanceFromChord(c.p1, c.p0, c.p3) <= kFlatness &&
           distanceFromChord(c.p2, c.p0, c.p3) <= kFlatness;
}

class Flattener {
public:
    Flattener(const OutlineRegion &region, OutlinePolygon *out) : region_(region), out_(out) {}

    void addCubic(const Cubic &c) {
        struct Piece {
            Cubic cubic;
            int depth;
        };
        std::vector<Piece> stack{Piece{c, 0}};
        while (!stack.empty()) {
            const Piece piece = stack.back();
            stack.pop_back();
            if (out_->size() >= kPointBudget || piece.depth >= kMaxDepth || flatEnough(piece.cubic) ||
                hullMissesRegion(piece.cubic, region_)) {
                out_->push_back(piece.cubic.p3);
                continue;
            }
            Cubic first, second;
            split(piece.cubic, &first, &second);
            // The first half is emitted first, so it goes on top of the stack.
            stack.push_back(Piece{second, piece.depth + 1});
            stack.push_back(Piece{first, piece.depth + 1});
        }
    }

private:
    OutlineRegion region_;
    OutlinePolygon *out_;
};

std::vector<PF_PathVertex> usableVertices(const MaskOutline &outline) {
    std::vector<PF_PathVertex> kept;
    kept.reserve(outline.vertices.size());
    for (PF_PathVertex v : outline.vertices) {
        if (!finitePoint(v.x, v.y)) continue;
        if (!finitePoint(v.x + v.tan_in_x, v.y + v.tan_in_y)) v.tan_in_x = v.tan_in_y = 0.0;
        if (!finitePoint(v.x + v.tan_out_x, v.y + v.tan_out_y)) v.tan_out_x = v.tan_out_y = 0.0;
        kept.push_back(v);
    }
    return kept;
}

Cubic segmentCubic(const PF_PathVertex &from, const PF_PathVertex &to) {
    return Cubic{OutlinePoint{from.x, from.y},
                 OutlinePoint{from.x + from.tan_out_x, from.y + from.tan_out_y},
                 OutlinePoint{to.x + to.tan_in_x, to.y + to.tan_in_y},
                 OutlinePoint{to.x, to.y}};
}

}  // namespace

OutlinePolygon flattenOutline(const MaskOutline &outline, const OutlineRegion &region) {
    const std::vector<PF_PathVertex> vertices = usableVertices(outline);
    OutlinePolygon polygon;
    if (vertices.empty()) return polygon;
    polygon.push_back(OutlinePoint{vertices[0].x, vertices[0].y});
    Flattener flattener(region, &polygon);
    const std::size_t n = vertices.size();
    // An open outline's closing side is the straight line implied by the closed polygon.
    const std::size_t segments = outline.open ? n - 1 : n;
    for (std::size_t i = 0; i < segments; ++i) flattener.addCubic(segmentCubic(vertices[i], vertices[(i + 1) % n]));
    // The closing point of a closed outline repeats the first point.
    if (polygon.size() > 1 && !outline.open) polygon.pop_back();
    return polygon;
}

}  // namespace headless

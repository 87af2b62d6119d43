#include "headless/polygon_coverage.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace headless {

namespace {

// A non-horizontal polygon side, stored top to bottom; dir is +1 when the polygon runs downwards.
struct Edge {
    double x0, y0, x1, y1;
    int dir;
};

double xAt(const Edge &e, double y) {
    if (y <= e.y0) return e.x0;
    if (y >= e.y1) return e.x1;
    return e.x0 + (e.x1 - e.x0) * ((y - e.y0) / (e.y1 - e.y0));
}

std::vector<Edge> edgesByTop(const OutlinePolygon &polygon) {
    std::vector<Edge> edges;
    const std::size_t n = polygon.size();
    edges.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const OutlinePoint &a = polygon[i];
        const OutlinePoint &b = polygon[(i + 1) % n];
        if (!(std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(b.x) && std::isfinite(b.y))) continue;
        if (a.y < b.y) edges.push_back(Edge{a.x, a.y, b.x, b.y, 1});
        if (a.y > b.y) edges.push_back(Edge{b.x, b.y, a.x, a.y, -1});
    }
    std::sort(edges.begin(), edges.end(), [](const Edge &p, const Edge &q) { return p.y0 < q.y0; });
    return edges;
}

// Walks the pixel rows of the rectangle, keeping the edges that overlap each row.
class RowSweep {
public:
    explicit RowSweep(std::vector<Edge> edges) : edges_(std::move(edges)) {}

    const std::vector<const Edge *> &edgesOverlapping(double top, double bottom) {
        while (next_ < edges_.size() && edges_[next_].y0 < bottom) active_.push_back(&edges_[next_++]);
        active_.erase(std::remove_if(active_.begin(), active_.end(), [top](const Edge *e) { return e->y1 <= top; }),
                      active_.end());
        overlapping_.clear();
        for (const Edge *e : active_)
            if (e->y0 < bottom) overlapping_.push_back(e);
        return overlapping_;
    }

private:
    std::vector<Edge> edges_;
    std::size_t next_ = 0;
    std::vector<const Edge *> active_;
    std::vector<const Edge *> overlapping_;
};

// The exact-area accumulation of one row: for each column an area term and a running cover term.
// An edge piece of signed height h inside column c adds h * (its mean x - c) to c and takes h off
// the cover of c and every column to its right; seen from the right, pairs of span edges cancel.
class RowAccumulator {
public:
    RowAccumulator(long left, long right)
        : left_(left), right_(right), area_(static_cast<std::size_t>(right - left), 0.0),
          cover_(static_cast<std::size_t>(right - left), 0.0) {}

    void clear() {
        std::fill(area_.begin(), area_.end(), 0.0);
        std::fill(cover_.begin(), cover_.end(), 0.0);
    }

    // The edge runs from xa to xb over a strip of height h; sign +1 closes a span, -1 opens it.
    void addEdge(double xa, double xb, double h, double sign) {
        const double lo = std::min(xa, xb), hi = std::max(xa, xb);
        const double perX = h / (hi - lo);
        // An edge too steep for its slope to be a double (a width of a denormal or none) is upright,
        // at one place: a denormal-wide edge may straddle the rectangle's left side.
        if (hi == lo || !std::isfinite(perX)) {
            const double at = lo + (hi - lo) * 0.5;
            addPiece(at, at, sign * h);
            return;
        }
        double x = lo;
        while (x < hi) {
            if (x >= right_) break;  // only columns to the right of the rectangle remain
            const double next = x < left_ ? std::min(hi, double(left_)) : std::min(hi, std::floor(x) + 1.0);
            addPiece(x, next, sign * perX * (next - x));
            x = next;
        }
    }

    void emit(long y, std::vector<double> *row, const CoverageRowSink &sink) const {
        double cover = 0.0;
        for (std::size_t i = 0; i < area_.size(); ++i) {
            cover += cover_[i];
            (*row)[i] = std::min(1.0, std::max(0.0, cover + area_[i]));
        }
        sink(y, row->data());
    }

private:
    void addPiece(double xa, double xb, double h) {
        if (xb <= left_) {
            cover_[0] -= h;
            return;
        }
        if (xa >= right_) return;
        const double c = std::floor(xa);
        const std::size_t i = static_cast<std::size_t>(static_cast<long>(c) - left_);
        area_[i] += h * ((xa + xb) * 0.5 - c);
        cover_[i] -= h;
    }

    long left_, right_;
    std::vector<double> area_;
    std::vector<double> cover_;
};

// Heights inside the row where the order of the edges may change: vertices and crossings.
std::vector<double> stripBreaks(const std::vector<const Edge *> &edges, double top, double bottom) {
    std::vector<double> breaks{top, bottom};
    for (const Edge *e : edges) {
        if (e->y0 > top) breaks.push_back(e->y0);
        if (e->y1 < bottom) breaks.push_back(e->y1);
    }
    for (std::size_t i = 0; i < edges.size(); ++i) {
        for (std::size_t j = i + 1; j < edges.size(); ++j) {
            const Edge &a = *edges[i], &b = *edges[j];
            const double lo = std::max(top, std::max(a.y0, b.y0));
            const double hi = std::min(bottom, std::min(a.y1, b.y1));
            if (!(hi > lo)) continue;
            const double d0 = xAt(a, lo) - xAt(b, lo), d1 = xAt(a, hi) - xAt(b, hi);
            if (!((d0 < 0.0 && d1 > 0.0) || (d0 > 0.0 && d1 < 0.0))) continue;
            const double y = lo + (hi - lo) * (d0 / (d0 - d1));
            if (y > lo && y < hi) breaks.push_back(y);
        }
    }
    std::sort(breaks.begin(), breaks.end());
    breaks.erase(std::unique(breaks.begin(), breaks.end()), breaks.end());
    return breaks;
}

struct StripEdge {
    double xa, xb;
    int dir;
};

void addStrip(const std::vector<const Edge *> &edges, double ya, double yb, std::vector<StripEdge> *strip,
              RowAccumulator *row) {
    strip->clear();
    for (const Edge *e : edges)
        if (e->y0 < yb && e->y1 > ya) strip->push_back(StripEdge{xAt(*e, ya), xAt(*e, yb), e->dir});
    std::sort(strip->begin(), strip->end(),
              [](const StripEdge &p, const StripEdge &q) { return p.xa + p.xb < q.xa + q.xb; });
    const double h = yb - ya;
    int winding = 0;
    for (const StripEdge &e : *strip) {
        const int before = winding;
        winding += e.dir;
        if (before == 0 && winding != 0) row->addEdge(e.xa, e.xb, h, -1.0);
        if (before != 0 && winding == 0) row->addEdge(e.xa, e.xb, h, 1.0);
    }
}

bool emptyRect(const PF_Rect &rect) { return rect.right <= rect.left || rect.bottom <= rect.top; }

}  // namespace

void exactAreaCoverage(const OutlinePolygon &polygon, const PF_Rect &rect, const CoverageRowSink &sink) {
    if (emptyRect(rect)) return;
    RowSweep sweep(edgesByTop(polygon));
    RowAccumulator accumulator(rect.left, rect.right);
    std::vector<double> row(static_cast<std::size_t>(rect.right - rect.left));
    std::vector<StripEdge> strip;
    for (long y = rect.top; y < rect.bottom; ++y) {
        const double top = double(y), bottom = double(y) + 1.0;
        const std::vector<const Edge *> &edges = sweep.edgesOverlapping(top, bottom);
        accumulator.clear();
        if (!edges.empty()) {
            const std::vector<double> breaks = stripBreaks(edges, top, bottom);
            for (std::size_t k = 0; k + 1 < breaks.size(); ++k) addStrip(edges, breaks[k], breaks[k + 1], &strip, &accumulator);
        }
        accumulator.emit(y, &row, sink);
    }
}

void pixelCentreCoverage(const OutlinePolygon &polygon, const PF_Rect &rect, const CoverageRowSink &sink) {
    if (emptyRect(rect)) return;
    RowSweep sweep(edgesByTop(polygon));
    std::vector<double> row(static_cast<std::size_t>(rect.right - rect.left));
    struct Crossing {
        double x;
        int dir;
    };
    std::vector<Crossing> crossings;
    for (long y = rect.top; y < rect.bottom; ++y) {
        const double centreY = double(y) + 0.5;
        std::fill(row.begin(), row.end(), 0.0);
        crossings.clear();
        for (const Edge *e : sweep.edgesOverlapping(double(y), double(y) + 1.0))
            if (e->y0 <= centreY && centreY < e->y1) crossings.push_back(Crossing{xAt(*e, centreY), e->dir});
        std::sort(crossings.begin(), crossings.end(), [](const Crossing &p, const Crossing &q) { return p.x < q.x; });
        int winding = 0;
        double spanStart = 0.0;
        for (const Crossing &c : crossings) {
            const int before = winding;
            winding += c.dir;
            if (before == 0 && winding != 0) spanStart = c.x;
            if (before == 0 || winding != 0) continue;
            // Centres x + 0.5 in [spanStart, c.x).
            const double first = std::max(double(rect.left), std::ceil(spanStart - 0.5));
            const double end = std::min(double(rect.right), std::ceil(c.x - 0.5));
            for (double x = first; x < end; x += 1.0) row[static_cast<std::size_t>(x - rect.left)] = 1.0;
        }
        sink(y, row.data());
    }
}

}  // namespace headless

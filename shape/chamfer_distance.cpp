#include "shape/chamfer_distance.h"

#include <algorithm>
#include <cstddef>

VELLORA_NAMESPACE_BEGIN

// Each pass takes a pixel's distance as the smallest of its own value and its neighbours' plus a
// step. Within a row the neighbours in the row already passed (up or down) are final, so their
// candidates are formed for the whole row first, with no dependence between pixels (vector lanes);
// only the neighbour within the row (left, or right going back) chains from pixel to pixel and is
// taken in a second sweep. The smallest of the same candidates is the same whatever order they are
// compared in, so the distances equal those of the pixel-by-pixel passes.

namespace {

constexpr double kStraightStep = 1.0;
constexpr double kDiagonalStep = 1.4142135623730951;

inline double smaller(double d, double candidate) { return candidate < d ? candidate : d; }

struct Raster {
    double *d;
    long width;
    long height;

    double *row(long y) const { return d + static_cast<ptrdiff_t>(y) * width; }
};

// The candidate of pixel x from its own start value and the row passed before (from).
inline double fromRowBefore(double start, const double *from, long x, long width) {
    double d = smaller(start, from[x] + kStraightStep);
    if (x > 0) d = smaller(d, from[x - 1] + kDiagonalStep);
    if (x < width - 1) d = smaller(d, from[x + 1] + kDiagonalStep);
    return d;
}

// Candidates of the pixels x0..x1 of `at` into cand (indexed from x0). The start is the pixel's
// value, or 1 on the raster's border when startOnBorder is set (the forward pass); `from` is the row
// passed before, or null when there is none. The two end columns of the raster are taken apart so
// that the loop over the others has no branch.
void candidatesFromRow(const Raster &r, const double *at, const double *from, long x0, long x1, bool startOnBorder,
                       bool edgeRow, double *cand) {
    const bool allBorder = startOnBorder && edgeRow;
    auto start = [&](long x) { return startOnBorder && (allBorder || x == 0 || x == r.width - 1) ? 1.0 : at[x]; };
    const long first = std::max(x0, 1L), last = std::min(x1, r.width - 2);
    for (long x = x0; x <= x1 && x < first; ++x) cand[x - x0] = from ? fromRowBefore(start(x), from, x, r.width) : start(x);
    if (from != nullptr && !allBorder) {
        for (long x = first; x <= last; ++x) {
            double d = smaller(at[x], from[x] + kStraightStep);
            d = smaller(d, from[x - 1] + kDiagonalStep);
            cand[x - x0] = smaller(d, from[x + 1] + kDiagonalStep);
        }
    } else {
        for (long x = first; x <= last; ++x) cand[x - x0] = from ? fromRowBefore(start(x), from, x, r.width) : start(x);
    }
    for (long x = std::max(last + 1, first); x <= x1; ++x)
        cand[x - x0] = from ? fromRowBefore(start(x), from, x, r.width) : start(x);
}

void forwardRow(const Raster &r, long y, long x0, long x1, double *cand) {
    double *at = r.row(y);
    const double *up = y > 0 ? r.row(y - 1) : nullptr;
    candidatesFromRow(r, at, up, x0, x1, true, y == 0 || y == r.height - 1, cand);
    long x = x0;
    if (x == 0) {
        if (at[0] > 0) at[0] = cand[0];
        ++x;
    }
    double left = at[x - 1];
    for (; x <= x1; ++x) {
        const double d = at[x] > 0 ? smaller(cand[x - x0], left + kStraightStep) : at[x];
        at[x] = d;
        left = d;
    }
}

double backwardRow(const Raster &r, long y, long x0, long x1, double *cand) {
    double *at = r.row(y);
    const double *down = y < r.height - 1 ? r.row(y + 1) : nullptr;
    candidatesFromRow(r, at, down, x0, x1, false, false, cand);
    double largest = 0.0;
    long x = x1;
    if (x == r.width - 1) {
        if (at[x] > 0) {
            at[x] = cand[x - x0];
            largest = at[x];
        }
        --x;
    }
    double right = x + 1 < r.width ? at[x + 1] : 0.0;
    for (; x >= x0; --x) {
        const bool inside = at[x] > 0;
        const double d = inside ? smaller(cand[x - x0], right + kStraightStep) : at[x];
        at[x] = d;
        right = d;
        if (inside && d > largest) largest = d;
    }
    return largest;
}

}  // namespace

double chamferDistance(std::vector<double> &distance, long width, long height, const RasterBox &box) {
    if (box.empty()) return 0.0;
    const Raster r{distance.data(), width, height};
    std::vector<double> cand(static_cast<size_t>(box.width()));
    for (long y = box.y0; y <= box.y1; ++y) forwardRow(r, y, box.x0, box.x1, cand.data());
    double largest = 0.0;
    for (long y = box.y1; y >= box.y0; --y) {
        const double rowLargest = backwardRow(r, y, box.x0, box.x1, cand.data());
        if (rowLargest > largest) largest = rowLargest;
    }
    return largest;
}

VELLORA_NAMESPACE_END

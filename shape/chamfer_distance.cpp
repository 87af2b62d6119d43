#include "shape/chamfer_distance.h"

#include <cstddef>

VELLORA_NAMESPACE_BEGIN

// Each pass takes a pixel's distance as the smallest of its own value and its neighbours' plus a
// step. Within a row the neighbours in the row already passed (up or down) are final, so their
// candidates are formed for the whole row first, with no dependence between pixels; only the
// neighbour within the row (left, or right going back) chains from pixel to pixel and is taken in
// a second sweep. The smallest of the same candidates is the same whatever order they are compared
// in, so the distances equal those of the pixel-by-pixel passes.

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

// The candidates from the row before (`from`, already final) for the pixels x0..x1 of `at`, into
// cand; on the raster's border a pixel starts from 1 instead of its value when `border` is set.
void candidatesFromRow(const Raster &r, const double *at, const double *from, long x0, long x1, bool startOnBorder,
                       bool edgeRow, double *cand) {
    for (long x = x0; x <= x1; ++x) {
        double d = startOnBorder && (edgeRow || x == 0 || x == r.width - 1) ? 1.0 : at[x];
        if (from != nullptr) {
            d = smaller(d, from[x] + kStraightStep);
            if (x > 0) d = smaller(d, from[x - 1] + kDiagonalStep);
            if (x < r.width - 1) d = smaller(d, from[x + 1] + kDiagonalStep);
        }
        cand[x - x0] = d;
    }
}

void forwardRow(const Raster &r, long y, long x0, long x1, double *cand) {
    double *at = r.row(y);
    const double *up = y > 0 ? r.row(y - 1) : nullptr;
    candidatesFromRow(r, at, up, x0, x1, true, y == 0 || y == r.height - 1, cand);
    for (long x = x0; x <= x1; ++x) {
        if (!(at[x] > 0)) continue;
        const double d = cand[x - x0];
        at[x] = x > 0 ? smaller(d, at[x - 1] + kStraightStep) : d;
    }
}

double backwardRow(const Raster &r, long y, long x0, long x1, double *cand) {
    double *at = r.row(y);
    const double *down = y < r.height - 1 ? r.row(y + 1) : nullptr;
    candidatesFromRow(r, at, down, x0, x1, false, false, cand);
    double largest = 0.0;
    for (long x = x1; x >= x0; --x) {
        if (!(at[x] > 0)) continue;
        const double d = cand[x - x0];
        at[x] = x < r.width - 1 ? smaller(d, at[x + 1] + kStraightStep) : d;
        if (at[x] > largest) largest = at[x];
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

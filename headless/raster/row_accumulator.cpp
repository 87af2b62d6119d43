#include "headless/raster/row_accumulator.h"

#include <algorithm>
#include <cmath>

namespace headless {

RowAccumulator::RowAccumulator(long left, long right)
    : left_(left), right_(right), area_(static_cast<std::size_t>(right - left), 0.0),
      cover_(static_cast<std::size_t>(right - left), 0.0) {}

void RowAccumulator::clear() {
    std::fill(area_.begin(), area_.end(), 0.0);
    std::fill(cover_.begin(), cover_.end(), 0.0);
}

void RowAccumulator::addEdge(double xa, double xb, double h, double sign) {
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

void RowAccumulator::coverage(double *row) const {
    double cover = 0.0;
    for (std::size_t i = 0; i < area_.size(); ++i) {
        cover += cover_[i];
        row[i] = std::min(1.0, std::max(0.0, cover + area_[i]));
    }
}

void RowAccumulator::addPiece(double xa, double xb, double h) {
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

}  // namespace headless

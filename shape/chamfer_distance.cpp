#include "shape/chamfer_distance.h"

#include <cstddef>

VELLORA_NAMESPACE_BEGIN

namespace {

constexpr double kStraightStep = 1.0;
constexpr double kDiagonalStep = 1.4142135623730951;

struct Raster {
    std::vector<double> &d;
    long width;
    long height;

    double &at(long x, long y) { return d[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)]; }
    bool onEdge(long x, long y) const { return x == 0 || y == 0 || x == width - 1 || y == height - 1; }
};

inline void keepSmaller(double &d, double candidate) {
    if (candidate < d) d = candidate;
}

void forwardPixel(Raster &r, long x, long y) {
    double d = r.onEdge(x, y) ? 1.0 : r.at(x, y);
    const bool left = x > 0;
    const bool up = y > 0;
    const bool right = x < r.width - 1;
    if (left) keepSmaller(d, r.at(x - 1, y) + kStraightStep);
    if (up) keepSmaller(d, r.at(x, y - 1) + kStraightStep);
    if (up && left) keepSmaller(d, r.at(x - 1, y - 1) + kDiagonalStep);
    if (up && right) keepSmaller(d, r.at(x + 1, y - 1) + kDiagonalStep);
    r.at(x, y) = d;
}

double backwardPixel(Raster &r, long x, long y) {
    double d = r.at(x, y);
    const bool left = x > 0;
    const bool right = x < r.width - 1;
    const bool down = y < r.height - 1;
    if (right) keepSmaller(d, r.at(x + 1, y) + kStraightStep);
    if (down) keepSmaller(d, r.at(x, y + 1) + kStraightStep);
    if (down && right) keepSmaller(d, r.at(x + 1, y + 1) + kDiagonalStep);
    if (down && left) keepSmaller(d, r.at(x - 1, y + 1) + kDiagonalStep);
    r.at(x, y) = d;
    return d;
}

}  // namespace

double chamferDistance(std::vector<double> &distance, long width, long height, const RasterBox &box) {
    if (box.empty()) return 0.0;
    Raster r{distance, width, height};
    for (long y = box.y0; y <= box.y1; ++y)
        for (long x = box.x0; x <= box.x1; ++x)
            if (r.at(x, y) > 0) forwardPixel(r, x, y);
    double largest = 0.0;
    for (long y = box.y1; y >= box.y0; --y)
        for (long x = box.x1; x >= box.x0; --x)
            if (r.at(x, y) > 0) {
                const double d = backwardPixel(r, x, y);
                if (d > largest) largest = d;
            }
    return largest;
}

VELLORA_NAMESPACE_END

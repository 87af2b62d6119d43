#include "effect/shape/grid_distances.h"

#include <cmath>
#include <cstddef>

#include "effect/memory/scratch_vectors.h"

VELLORA_NAMESPACE_BEGIN

namespace {

constexpr double kDiagonalStep = 1.4142135623730951;
// Coverage comes from the host's matte in steps of 1/255 or finer, so an edge pixel's centre depth
// is known to that step of a grid pixel: an outline that runs along a layer pixels' border (a mask
// on whole coordinates) must not be taken for one just past it, which would count a whole layer
// pixel more or less all along the edge.
constexpr double kCoverageStep = 1.0 / 255.0;

// Depth of each inside pixel's centre below the outline, in grid pixels: a pixel on the edge (distance
// 1) is covered c from its inner side, so its centre lies c - 1/2 deep; deeper pixels add the
// distance transform's steps from the nearest edge pixel. Outside pixels are left alone.
class EdgeDepths {
public:
    EdgeDepths(const VelloraMaskField &field, RasterVector<double> &depth) : f_(field), depth_(depth) {
        resizeScratchVector(depth_, field.distance.size());
        for (std::size_t i = 0; i < depth_.size(); ++i) {
            const double d = field.distance[i];
            depth_[i] = d == 1.0 ? field.coverage[i] - 0.5 : d;  // deeper pixels start from an upper bound
        }
    }

    void run() {
        for (long y = 0; y < f_.height; ++y)
            for (long x = 0; x < f_.width; ++x) forward(x, y);
        for (long y = f_.height - 1; y >= 0; --y)
            for (long x = f_.width - 1; x >= 0; --x) backward(x, y);
    }

private:
    bool inside(long x, long y) const { return f_.distance[index(x, y)] > 0.0; }
    std::size_t index(long x, long y) const { return static_cast<std::size_t>(y * f_.width + x); }
    void take(double &v, long x, long y, double step) const {
        if (x < 0 || y < 0 || x >= f_.width || y >= f_.height || !inside(x, y)) return;
        const double candidate = depth_[index(x, y)] + step;
        if (candidate < v) v = candidate;
    }
    void forward(long x, long y) {
        if (!inside(x, y)) return;
        double &v = depth_[index(x, y)];
        take(v, x - 1, y, 1.0);
        take(v, x, y - 1, 1.0);
        take(v, x - 1, y - 1, kDiagonalStep);
        take(v, x + 1, y - 1, kDiagonalStep);
    }
    void backward(long x, long y) {
        if (!inside(x, y)) return;
        double &v = depth_[index(x, y)];
        take(v, x + 1, y, 1.0);
        take(v, x, y + 1, 1.0);
        take(v, x + 1, y + 1, kDiagonalStep);
        take(v, x - 1, y + 1, kDiagonalStep);
    }

    const VelloraMaskField &f_;
    RasterVector<double> &depth_;
};

}  // namespace

double layerMeanDistance(double depth, int across, double tolerance) {
    // A layer pixel whose centre lies t below the outline has distance ceil(t + 1/2) at full
    // resolution (the first pixel the outline touches is 1), and 0 outside.
    double sum = 0.0;
    for (int k = 0; k < across; ++k) {
        const double t = depth + k - 0.5 * (across - 1);
        const double d = std::ceil(t + 0.5 - tolerance);
        sum += d > 0.0 ? d : 0.0;
    }
    return sum / across;
}

void alignGridDistances(VelloraMaskField &field, const RenderScale &grid) {
    if (!(grid.length < 1.0)) return;
    const double excess = 1.0 - grid.length;
    field.extentU -= excess;
    field.extentV -= excess;
    field.minExtent -= excess;

    RasterVector<double> depth;
    EdgeDepths(field, depth).run();
    const int across = layerPixelsAcross(grid);
    // The least the mean can be for a pixel the outline touches: its innermost layer pixel is 1.
    const double least = 1.0 / across;
    const double tolerance = kCoverageStep / grid.length;
    double maxDistance = 0.0;
    for (std::size_t i = 0; i < depth.size(); ++i) {
        if (!(field.distance[i] > 0.0)) continue;
        double mean = layerMeanDistance(depth[i] / grid.length, across, tolerance);
        if (mean < least) mean = least;
        const double d = mean * grid.length;
        field.distance[i] = d;
        if (d > maxDistance) maxDistance = d;
    }
    field.maxDistance = maxDistance;
    giveBackScratchVector(depth);
}

VELLORA_NAMESPACE_END

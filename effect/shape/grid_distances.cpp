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

// The raster rectangle that holds every inside pixel (inclusive); empty when x0 > x1.
struct InsideBox {
    long x0, y0, x1, y1;
};

InsideBox insideBox(const VelloraMaskField &field) {
    InsideBox b{field.width, field.height, -1, -1};
    for (long y = 0; y < field.height; ++y) {
        const double *row = field.distance.data() + y * field.width;
        for (long x = 0; x < field.width; ++x) {
            if (!(row[x] > 0.0)) continue;
            b.x0 = x < b.x0 ? x : b.x0;
            b.x1 = x > b.x1 ? x : b.x1;
            b.y0 = y < b.y0 ? y : b.y0;
            b.y1 = y > b.y1 ? y : b.y1;
        }
    }
    return b;
}

// Depth of each inside pixel's centre below the outline, in grid pixels, over the inside box: a pixel
// on the edge (distance 1) is covered c from its inner side, so its centre lies c - 1/2 deep; deeper
// pixels add the distance transform's steps from the nearest edge pixel. Outside pixels are left
// alone.
class EdgeDepths {
public:
    EdgeDepths(const VelloraMaskField &field, const InsideBox &box, RasterVector<double> &depth)
        : f_(field), box_(box), columns_(box.x1 - box.x0 + 1), depth_(depth) {
        resizeScratchVector(depth_, static_cast<std::size_t>(columns_ * (box.y1 - box.y0 + 1)));
        for (long y = box.y0; y <= box.y1; ++y)
            for (long x = box.x0; x <= box.x1; ++x) {
                const std::size_t i = index(x, y);
                const double d = distance(x, y);
                depth_[i] = d == 1.0 ? f_.coverage[fieldIndex(x, y)] - 0.5 : d;  // deeper: an upper bound
            }
    }

    void run() {
        for (long y = box_.y0; y <= box_.y1; ++y)
            for (long x = box_.x0; x <= box_.x1; ++x) forward(x, y);
        for (long y = box_.y1; y >= box_.y0; --y)
            for (long x = box_.x1; x >= box_.x0; --x) backward(x, y);
    }

    double at(long x, long y) const { return depth_[index(x, y)]; }

private:
    std::size_t fieldIndex(long x, long y) const { return static_cast<std::size_t>(y * f_.width + x); }
    std::size_t index(long x, long y) const { return static_cast<std::size_t>((y - box_.y0) * columns_ + (x - box_.x0)); }
    double distance(long x, long y) const { return f_.distance[fieldIndex(x, y)]; }
    void take(double &v, long x, long y, double step) const {
        if (x < box_.x0 || y < box_.y0 || x > box_.x1 || y > box_.y1 || !(distance(x, y) > 0.0)) return;
        const double candidate = depth_[index(x, y)] + step;
        if (candidate < v) v = candidate;
    }
    void forward(long x, long y) {
        if (!(distance(x, y) > 0.0)) return;
        double &v = depth_[index(x, y)];
        take(v, x - 1, y, 1.0);
        take(v, x, y - 1, 1.0);
        take(v, x - 1, y - 1, kDiagonalStep);
        take(v, x + 1, y - 1, kDiagonalStep);
    }
    void backward(long x, long y) {
        if (!(distance(x, y) > 0.0)) return;
        double &v = depth_[index(x, y)];
        take(v, x + 1, y, 1.0);
        take(v, x, y + 1, 1.0);
        take(v, x + 1, y + 1, kDiagonalStep);
        take(v, x - 1, y + 1, kDiagonalStep);
    }

    const VelloraMaskField &f_;
    InsideBox box_;
    long columns_;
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

namespace {

// Every inside pixel's distance replaced by the mean its layer pixels would have; returns the largest.
double meanLayerDistances(VelloraMaskField &field, const InsideBox &box, const EdgeDepths &depths,
                          const RenderScale &grid) {
    const int across = layerPixelsAcross(grid);
    // The least the mean can be for a pixel the outline touches: its innermost layer pixel is 1.
    const double least = 1.0 / across;
    const double tolerance = kCoverageStep / grid.length;
    double maxDistance = 0.0;
    for (long y = box.y0; y <= box.y1; ++y) {
        double *row = field.distance.data() + y * field.width;
        for (long x = box.x0; x <= box.x1; ++x) {
            if (!(row[x] > 0.0)) continue;
            const double mean = layerMeanDistance(depths.at(x, y) / grid.length, across, tolerance);
            row[x] = (mean < least ? least : mean) * grid.length;
            if (row[x] > maxDistance) maxDistance = row[x];
        }
    }
    return maxDistance;
}

}  // namespace

void alignGridDistances(VelloraMaskField &field, const RenderScale &grid) {
    if (!(grid.length < 1.0)) return;
    const double excess = 1.0 - grid.length;
    field.extentU -= excess;
    field.extentV -= excess;
    field.minExtent -= excess;

    const InsideBox box = insideBox(field);
    if (box.x0 > box.x1) return;
    RasterVector<double> depth;
    EdgeDepths depths(field, box, depth);
    depths.run();
    field.maxDistance = meanLayerDistances(field, box, depths, grid);
    giveBackScratchVector(depth);
}

VELLORA_NAMESPACE_END

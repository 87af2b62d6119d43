// Inside distances on a reduced grid against the layer pixels they stand for: a rectangle is drawn
// at full resolution and on a grid n times coarser (coverage in 8-bit steps, as the host's matte
// gives it), and every grid pixel near a side must carry the mean of the full-resolution distances
// of the layer pixels it covers, wherever the side falls between layer pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "effect/shape/grid_distances.h"
#include "effect/shape/mask_field_build.h"

using namespace vellora;

namespace {

struct Rect {
    double left, top, right, bottom;  // layer pixels; pixel x covers [x, x + 1]
};

// Coverage of the rectangle over pixels `size` layer pixels wide, in 8-bit steps; a half step
// rounds up or down, as either may come from the host.
std::vector<double> coverage(const Rect &r, long width, long height, double size, bool halfUp) {
    std::vector<double> c(static_cast<size_t>(width * height));
    for (long y = 0; y < height; ++y)
        for (long x = 0; x < width; ++x) {
            const double w = std::max(0.0, std::min(r.right, (x + 1) * size) - std::max(r.left, x * size));
            const double h = std::max(0.0, std::min(r.bottom, (y + 1) * size) - std::max(r.top, y * size));
            const double exact = w * h / (size * size) * 255.0;
            c[static_cast<size_t>(y * width + x)] = (halfUp ? std::floor(exact + 0.5) : std::ceil(exact - 0.5)) / 255.0;
        }
    return c;
}

VelloraMaskField field(const Rect &r, long width, long height, double size, bool halfUp) {
    VelloraMaskField f;
    EXPECT_TRUE(velloraBuildMaskFieldFromAlpha(coverage(r, width, height, size, halfUp), width, height, &f));
    return f;
}

double distanceAt(const VelloraMaskField &f, long x, long y) { return f.distance[static_cast<size_t>(y * f.width + x)]; }

TEST(GridDistances, SidesAnywhereBetweenLayerPixelsGiveTheMeanOfTheLayerPixelsDistances) {
    constexpr long kWidth = 48, kHeight = 96;
    // Tall rectangles, so that near the middle row the distance is the one across to the left or
    // right side: sides inside layer pixels, on odd and on even layer borders.
    const Rect rects[] = {{10.4, 4.3, 37.8, 91.6}, {11, 4.3, 37, 91.6}, {12, 4.3, 36, 91.6}, {10.75, 4.3, 38.25, 91.6}};
    for (const Rect &r : rects) {
        for (const bool halfUp : {true, false}) {
            const VelloraMaskField full = field(r, kWidth, kHeight, 1.0, halfUp);
            for (const A_u_long n : {2u, 3u, 4u}) {
                SCOPED_TRACE(testing::Message() << "sides " << r.left << " and " << r.right << " at 1/" << n
                                                << (halfUp ? ", halves up" : ", halves down"));
                const long width = kWidth / static_cast<long>(n), height = kHeight / static_cast<long>(n);
                VelloraMaskField reduced = field(r, width, height, n, halfUp);
                alignGridDistances(reduced, renderScaleOf({1, n}, {1, n}));
                const long row = height / 2;
                const long firstInside = static_cast<long>(std::floor(r.left / n));
                const long lastInside = static_cast<long>(std::ceil(r.right / n)) - 1;
                for (long x = 0; x < width; ++x) {
                    if (x > firstInside + 5 && x < lastInside - 5) continue;  // the ends' rows reach further in
                    double sum = 0.0;
                    for (long k = 0; k < static_cast<long>(n); ++k) sum += distanceAt(full, x * n + k, row * n);
                    EXPECT_NEAR(distanceAt(reduced, x, row) * n, sum / n, 1e-9) << "grid column " << x;
                }
            }
        }
    }
}

TEST(GridDistances, FullResolutionKeepsTheFieldAsBuilt) {
    const VelloraMaskField built = field({10.4, 4.3, 37.8, 91.6}, 48, 96, 1.0, true);
    VelloraMaskField kept = field({10.4, 4.3, 37.8, 91.6}, 48, 96, 1.0, true);
    alignGridDistances(kept, renderScaleOf({1, 1}, {1, 1}));
    EXPECT_TRUE(std::equal(built.distance.begin(), built.distance.end(), kept.distance.begin()));
    EXPECT_EQ(kept.maxDistance, built.maxDistance);
    EXPECT_EQ(kept.extentU, built.extentU);
    EXPECT_EQ(kept.minExtent, built.minExtent);
}

TEST(GridDistances, LayerMeanDistanceCountsTheLayerPixelsAcross) {
    const struct {
        double depth;
        int across;
        double mean;
    } cases[] = {
        {0.6, 1, 2.0},   // one layer pixel: ceil(0.6 + 1/2)
        {0.6, 2, 1.5},   // layer pixels at depths 0.1 and 1.1: 1 and 2
        {0.0, 2, 0.5},   // a side on the border between the two: one outside, one at 1
        {-0.8, 2, 0.5},  // depths -1.3 and -0.3: the second still reaches past the side
        {-1.2, 2, 0.0},  // both wholly outside
        {1.0, 3, 2.0},   // depths 0, 1, 2: 1, 2, 3
        {0.25, 4, 1.5},  // depths -1.25 .. 1.75: 0, 1, 2, 3
    };
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(layerMeanDistance(c.depth, c.across, 1e-6), c.mean) << c.depth << " across " << c.across;
}

}  // namespace

// The inside distance against a brute-force chamfer distance on random shapes, and (Windows code
// paths) the closed-form rectangle fill against the two-pass transform.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>
#include <thread>
#include <vector>

#include "effect/shape/chamfer_distance.h"
#include "effect/shape/mask_field_build.h"
#include "effect/shape/rectangle_distance.h"

using namespace vellora;

namespace {

struct Shape {
    long width;
    long height;
    std::vector<double> c;
    bool inside(long x, long y) const { return c[static_cast<size_t>(y * width + x)] > 0.001; }
};

// Shortest 8-connected path with steps 1 and sqrt 2 from (x, y) to an outside pixel, the ring just
// beyond the raster included.
double bruteForceChamfer(const Shape &s, long x, long y) {
    double best = INFINITY;
    for (long oy = -1; oy <= s.height; ++oy)
        for (long ox = -1; ox <= s.width; ++ox) {
            const bool beyond = ox < 0 || oy < 0 || ox >= s.width || oy >= s.height;
            if (!beyond && s.inside(ox, oy)) continue;
            const long ax = std::labs(ox - x), ay = std::labs(oy - y);
            const long diagonal = std::min(ax, ay), straight = std::max(ax, ay) - diagonal;
            best = std::min(best, straight + diagonal * std::sqrt(2.0));
        }
    return best;
}

Shape randomShape(std::mt19937 &rng) {
    std::uniform_int_distribution<long> size(1, 24);
    Shape s{size(rng), size(rng), {}};
    s.c.assign(static_cast<size_t>(s.width * s.height), 0.0);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const int discs = 1 + static_cast<int>(unit(rng) * 4);
    for (int k = 0; k < discs; ++k) {
        const double cx = unit(rng) * s.width, cy = unit(rng) * s.height, r = 0.5 + unit(rng) * 9;
        const bool hole = k > 0 && unit(rng) < 0.3;
        for (long y = 0; y < s.height; ++y)
            for (long x = 0; x < s.width; ++x) {
                const double d = std::hypot(x - cx, y - cy);
                double &c = s.c[static_cast<size_t>(y * s.width + x)];
                if (d > r + 0.5) continue;
                const double edge = std::min(1.0, r + 0.5 - d);  // a soft rim, down to faint values
                c = hole ? std::min(c, 1.0 - edge) : std::max(c, edge);
            }
    }
    return s;
}

// The two passes pixel by pixel, as the transform is written down: in raster order, each inside pixel
// takes the smallest of its value (1 on the raster's edge) and its four passed neighbours' plus a
// step; then back in reverse order from its own value. Every distance is bit for bit the one any
// correct arrangement of the passes must give.
std::vector<double> pixelByPixelChamfer(std::vector<double> d, long w, long h) {
    const double diagonal = 1.4142135623730951;
    auto at = [&](long x, long y) -> double & { return d[static_cast<size_t>(y * w + x)]; };
    for (long y = 0; y < h; ++y)
        for (long x = 0; x < w; ++x) {
            if (!(at(x, y) > 0)) continue;
            double v = (x == 0 || y == 0 || x == w - 1 || y == h - 1) ? 1.0 : at(x, y);
            if (y > 0) {
                v = std::min(v, at(x, y - 1) + 1.0);
                if (x > 0) v = std::min(v, at(x - 1, y - 1) + diagonal);
                if (x < w - 1) v = std::min(v, at(x + 1, y - 1) + diagonal);
            }
            if (x > 0) v = std::min(v, at(x - 1, y) + 1.0);
            at(x, y) = v;
        }
    for (long y = h - 1; y >= 0; --y)
        for (long x = w - 1; x >= 0; --x) {
            if (!(at(x, y) > 0)) continue;
            double v = at(x, y);
            if (y < h - 1) {
                v = std::min(v, at(x, y + 1) + 1.0);
                if (x > 0) v = std::min(v, at(x - 1, y + 1) + diagonal);
                if (x < w - 1) v = std::min(v, at(x + 1, y + 1) + diagonal);
            }
            if (x < w - 1) v = std::min(v, at(x + 1, y) + 1.0);
            at(x, y) = v;
        }
    return d;
}

// Wide shapes (rows cut in halves), discs and holes with soft rims, one touching the raster's edges.
Shape wideShape(std::mt19937 &rng, long width, long height, bool touchEdges) {
    Shape s{width, height, std::vector<double>(static_cast<size_t>(width * height), 0.0)};
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int k = 0; k < 12; ++k) {
        const double cx = unit(rng) * width, cy = unit(rng) * height, r = 20 + unit(rng) * height / 2;
        const bool hole = k > 3 && unit(rng) < 0.4;
        for (long y = 0; y < height; ++y)
            for (long x = 0; x < width; ++x) {
                const double d = std::hypot(x - cx, (y - cy) * 1.7);
                double &c = s.c[static_cast<size_t>(y * width + x)];
                if (d > r + 0.5) continue;
                const double edge = std::min(1.0, r + 0.5 - d);
                c = hole ? std::min(c, 1.0 - edge) : std::max(c, edge);
            }
    }
    if (touchEdges)
        for (long x = 0; x < width; ++x) s.c[static_cast<size_t>(x)] = s.c[static_cast<size_t>((height - 1) * width + x)] = 1.0;
    return s;
}

std::vector<double> startingDistances(const Shape &s) {
    std::vector<double> d(s.c.size(), 0.0);
    for (size_t i = 0; i < d.size(); ++i) d[i] = s.c[i] > 0.001 ? static_cast<double>(s.width + s.height + 4) : 0.0;
    return d;
}

}  // namespace

// The field's distances on shapes wide and big enough for the build to share the passes between
// threads, bit for bit against the pixel-by-pixel passes.
TEST(MaskFieldDistance, SharedPassesEqualThePixelByPixelPasses) {
    std::mt19937 rng(99);
    for (int n = 0; n < 4; ++n) {
        const Shape s = wideShape(rng, 1100 + 37 * n, 260 + 11 * n, n % 2 == 1);
        const std::vector<double> want = pixelByPixelChamfer(startingDistances(s), s.width, s.height);
        VelloraMaskField f;
        ASSERT_TRUE(velloraBuildMaskFieldFromAlpha(s.c, s.width, s.height, &f));
        ASSERT_EQ(f.width, s.width);  // the whole raster: every shape reaches beyond the margin
        for (size_t i = 0; i < want.size(); ++i)
            ASSERT_EQ(f.distance[i], want[i]) << "shape " << n << " at " << i % s.width << "," << i / s.width;
        ASSERT_EQ(f.maxDistance, *std::max_element(want.begin(), want.end()));
    }
}

// Any number of threads may take part, starting at any time; one thread alone runs the plain passes.
TEST(MaskFieldDistance, ChamferPassesGiveTheSameDistancesOnAnyNumberOfThreads) {
    std::mt19937 rng(5);
    const Shape s = wideShape(rng, 1400, 300, false);
    const std::vector<double> start = startingDistances(s);
    const std::vector<double> want = pixelByPixelChamfer(start, s.width, s.height);
    RasterBox box;
    box.add(0, 0);
    box.add(s.width - 1, s.height - 1);
    for (int threads : {1, 2, 3, 5}) {
        SCOPED_TRACE(threads);
        std::vector<double> d = start;
        ChamferPasses passes(d.data(), s.width, s.height, box);
        std::vector<std::thread> helpers;
        for (int t = 1; t < threads; ++t)
            helpers.emplace_back([&passes, t] {
                std::this_thread::sleep_for(std::chrono::microseconds(300 * t));
                passes.takePart();
            });
        passes.takePart();
        for (std::thread &t : helpers) t.join();
        ASSERT_EQ(d, want);
        EXPECT_EQ(passes.largest(), *std::max_element(want.begin(), want.end()));
    }
}

TEST(MaskFieldDistance, MatchesBruteForceChamferOnRandomShapes) {
    std::mt19937 rng(20240611);
    int built = 0;
    for (int n = 0; n < 400; ++n) {
        const Shape s = randomShape(rng);
        VelloraMaskField f;
        if (!velloraBuildMaskFieldFromAlpha(s.c, s.width, s.height, &f)) continue;
        ++built;
        double largest = 0;
        for (long y = 0; y < s.height; ++y)
            for (long x = 0; x < s.width; ++x) {
                const double d = f.distance[static_cast<size_t>(y * s.width + x)];
                if (!s.inside(x, y)) {
                    ASSERT_EQ(d, 0.0) << "shape " << n << " at " << x << "," << y;
                    continue;
                }
                ASSERT_NEAR(d, bruteForceChamfer(s, x, y), 1e-9) << "shape " << n << " at " << x << "," << y;
                ASSERT_GE(d, 1.0);
                largest = std::max(largest, d);
            }
        ASSERT_EQ(f.maxDistance, largest) << "shape " << n;
    }
    EXPECT_GT(built, 300);
}

TEST(MaskFieldDistance, VisitsOnlyTheGivenBox) {
    // Pixels outside the box keep whatever they hold, even inside-looking values.
    std::vector<double> d(5 * 4, 0.0);
    d[0] = 99;  // (0, 0), outside the box
    RasterBox box;
    box.add(2, 1);
    box.add(3, 2);
    for (long y = 1; y <= 2; ++y)
        for (long x = 2; x <= 3; ++x) d[static_cast<size_t>(y * 5 + x)] = 50;
    EXPECT_EQ(chamferDistance(d.data(), 5, 4, box), 1.0);
    EXPECT_EQ(d[0], 99.0);
    EXPECT_EQ(chamferDistance(d.data(), 5, 4, RasterBox{}), 0.0);
}

// The closed-form rectangle is the Windows code paths' alone; the macOS ones run every chamfer pass.
TEST(MaskFieldDistance, RectangleFillEqualsTheTwoPassTransform) {
    if constexpr (!vellora::kWindowsPaths) GTEST_SKIP() << "Windows code paths only";
    std::mt19937 rng(7);
    std::uniform_int_distribution<long> size(1, 40);
    for (int n = 0; n < 500; ++n) {
        const long w = size(rng), h = size(rng);
        std::uniform_int_distribution<long> xs(0, w - 1), ys(0, h - 1);
        long x0 = xs(rng), x1 = xs(rng), y0 = ys(rng), y1 = ys(rng);
        if (x1 < x0) std::swap(x0, x1);
        if (y1 < y0) std::swap(y0, y1);
        RasterBox box;
        box.add(x0, y0);
        box.add(x1, y1);
        const double far = static_cast<double>(w + h + 4);
        std::vector<double> twoPass(static_cast<size_t>(w * h), 0.0);
        for (long y = y0; y <= y1; ++y)
            for (long x = x0; x <= x1; ++x) twoPass[static_cast<size_t>(y * w + x)] = far;
        std::vector<double> closed = twoPass;
        const double twoPassMax = chamferDistance(twoPass.data(), w, h, box);
        const double closedMax = fillRectangleDistance(closed.data(), w, box);
        ASSERT_EQ(closed, twoPass) << w << "x" << h << " box " << x0 << "," << y0 << "-" << x1 << "," << y1;
        ASSERT_EQ(closedMax, twoPassMax);
    }
}

TEST(MaskFieldDistance, RectangleFillSpreadOverRowsEqualsTheTwoPassTransform) {
    if constexpr (!vellora::kWindowsPaths) GTEST_SKIP() << "Windows code paths only";
    // Large enough (width x rows over 32768) for the row loop to hand rows to other threads.
    const long w = 700, h = 420;
    RasterBox box;
    box.add(3, 1);
    box.add(w - 1, h - 5);
    std::vector<double> twoPass(static_cast<size_t>(w * h), 0.0);
    for (long y = box.y0; y <= box.y1; ++y)
        for (long x = box.x0; x <= box.x1; ++x) twoPass[static_cast<size_t>(y * w + x)] = 5000;
    std::vector<double> closed = twoPass;
    EXPECT_EQ(fillRectangleDistance(closed.data(), w, box), chamferDistance(twoPass.data(), w, h, box));
    EXPECT_EQ(closed, twoPass);
}

TEST(MaskFieldDistance, OnlyACompletelyFilledBoxIsARectangle) {
    if constexpr (!vellora::kWindowsPaths) GTEST_SKIP() << "Windows code paths only";
    CoverageScan scan;
    EXPECT_FALSE(isFilledRectangle(scan));
    scan.inside.add(2, 3);
    scan.inside.add(5, 4);
    scan.insideCount = 8;
    EXPECT_TRUE(isFilledRectangle(scan));
    scan.insideCount = 7;
    EXPECT_FALSE(isFilledRectangle(scan));
}

/*
 * Pins the falloff from the inside out with hand-computed numbers: first the scale chosen from
 * depth and shape size, then the curve for one distance, then softDepthFalloff, which blends the
 * curve over 13 weighted taps. The blend tests use small fields made by uniformField, mostly
 * changing a few pixels so that each expected value is a plain sum of tap weights. A result of 1
 * means rim and 0 means no falloff.
 */
#include <gtest/gtest.h>

#include <string>

#include "effect/optics/depth_falloff.h"
#include "optics_test_fields.h"

namespace {

using optics_test::emptyField;
using optics_test::setPixel;
using vellora::depthFalloffValue;
using vellora::softDepthFalloff;
using vellora::VelloraMaskField;

// The first two rows differ only in segment count: four segments give 8.4, which is 0.84 of the
// largest distance 10, while three give 12, more than that distance. The scale stays positive even
// when the largest distance is 0, where it is 0.5.
TEST(DepthFalloffScale, FollowsDepthAndShapeSize) {
    const struct {
        std::string name;
        double depth, minExtent, maxDistance;
        long segments;
        double expected;
    } cases[] = {
        {"capped by the shape's depth", 72, 320, 10, 4, 8.4},
        {"triangle stretched past its apex", 72, 320, 10, 3, 12.0},
        {"small shape: at least one pixel", 0, 32, 100, 4, 1.0},
        {"no depth on a medium shape", 0, 320, 100, 4, 1.5},
        {"large shape, size factor capped at 1.5", 100, 1000, 200, 4, 125.25},
        {"shallow triangle is not stretched", 0, 320, 100, 3, 1.5},
        {"no distance at all: half a pixel", 72, 320, 0, 4, 0.5},
        {"no distance at all, triangle", 72, 320, 0.5, 3, 0.5},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(vellora::velloraDepthFalloffScale(c.depth, c.minExtent, c.maxDistance, c.segments), c.expected,
                    1e-12);
    }
}

// Mode false is exactly 0 from d = scale on, while mode true still has about 0.105 there and
// 0.0038 at twice the scale. For d = 2 and scale 8, t = 0.25 and smoothstep is 0.0625 * 2.5 =
// 0.15625, leaving 0.84375. Such binary fractions are exact, hence the zero tolerance.
TEST(DepthFalloffCurve, ValuesOfBothModes) {
    const struct {
        double d, scale;
        bool mode;
        double expected, tolerance;
    } cases[] = {
        // one minus smoothstep
        {0, 8, false, 1.0, 0},
        {-3, 8, false, 1.0, 0},
        {2, 8, false, 0.84375, 0},
        {4, 8, false, 0.5, 0},
        {8, 8, false, 0.0, 0},
        {20, 8, false, 0.0, 0},
        // long-tailed bump
        {0, 8, true, 1.0, 0},
        {-5, 8, true, 1.0, 0},
        {4, 8, true, 0.5, 1e-15},
        {8, 8, true, 0.10497419840807856, 1e-15},
        {16, 8, true, 0.0038013521326556938, 1e-15},
        {4, 0, true, 0.0, 0},
        {4, -1, true, 0.0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "d " << c.d << " scale " << c.scale << " mode " << c.mode);
        EXPECT_NEAR(depthFalloffValue(c.d, c.scale, c.mode), c.expected, c.tolerance);
    }
}

// 9 x 9 field, every pixel covered at distance d, largest distance maxDistance.
VelloraMaskField uniformField(double d, double maxDistance) {
    VelloraMaskField f = emptyField(9, 9);
    for (long y = 0; y < 9; ++y)
        for (long x = 0; x < 9; ++x) setPixel(f, x, y, 1.0, d);
    // The largest distance is set directly instead of being derived from the pixels, so a test can
    // make it smaller than the stored distances.
    f.maxDistance = maxDistance;
    return f;
}

TEST(SoftDepthFalloff, EqualTapsGiveTheCurveItself) {
    const double scale = 8;
    const struct {
        double d;
        bool mode;
        double expected, tolerance;
    } cases[] = {
        {0, false, 1.0, 1e-15},
        {0, true, 1.0, 1e-15},
        {8, false, 0.0, 0},
        {30, false, 0.0, 0},
        {4, false, 0.5, 1e-15},
        {4, true, 0.5, 1e-15},
        {8, true, 0.10497419840807856, 1e-15},
        {16, true, 0.0038013521326556938, 1e-15},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "d " << c.d << " mode " << c.mode);
        // The weights add up to 1 (0.34 + 4 * 0.085 + 4 * 0.045 + 4 * 0.035), so equal taps return
        // the curve's value up to rounding. From the centre (4, 4) no tap leaves the 9 x 9 field,
        // and 40 is above every distance used, so nothing is limited.
        EXPECT_NEAR(softDepthFalloff(uniformField(c.d, 40), 4, 4, scale, c.mode), c.expected, c.tolerance);
    }
    EXPECT_EQ(softDepthFalloff(uniformField(4, 40), 4, 4, 0.0, true), 0.0);
    EXPECT_EQ(softDepthFalloff(uniformField(4, 40), 4, 4, -2.0, true), 0.0);
}

TEST(SoftDepthFalloff, DistancesAreKeptWithinZeroAndTheLargestDistance) {
    // Stored 100 but the field says the deepest is 4: the curve sees 4 (one half at scale 8).
    EXPECT_NEAR(softDepthFalloff(uniformField(100, 4), 4, 4, 8, false), 0.5, 1e-15);
    EXPECT_NEAR(softDepthFalloff(uniformField(-6, 4), 4, 4, 8, true), 1.0, 1e-15);
}

TEST(SoftDepthFalloff, EachTapWeighsAsTheKernelSays) {
    // One pixel deep enough to have no falloff (mode false, d >= scale) removes exactly its tap's
    // weight from an otherwise rim-valued neighbourhood; pixels beyond the kernel remove nothing.
    const struct {
        // The zero rows fix the kernel's outline: at two pixels out only the straight neighbours
        // count, not (2, 1) or (-2, -2).
        long dx, dy;
        double weight;
    } taps[] = {
        {0, 0, 0.34},    {-1, 0, 0.085},  {1, 0, 0.085},  {0, -1, 0.085}, {0, 1, 0.085},
        {-1, -1, 0.045}, {1, -1, 0.045},  {-1, 1, 0.045}, {1, 1, 0.045},  {-2, 0, 0.035},
        {2, 0, 0.035},   {0, -2, 0.035},  {0, 2, 0.035},  {2, 1, 0.0},    {1, 2, 0.0},
        {-2, -2, 0.0},   {3, 0, 0.0},     {0, -3, 0.0},
    };
    for (const auto &t : taps) {
        SCOPED_TRACE(testing::Message() << "tap " << t.dx << ", " << t.dy);
        // A fresh field for each tap keeps a single deep pixel in it; with leftovers the weights
        // would add up.
        VelloraMaskField f = uniformField(0, 20);
        setPixel(f, 4 + t.dx, 4 + t.dy, 1.0, 20);
        EXPECT_NEAR(softDepthFalloff(f, 4, 4, 8, false), 1.0 - t.weight, 1e-15);
    }
}

TEST(SoftDepthFalloff, TapsBeyondTheLayerReadItsEdge) {
    // Column 0 and row 0 are deep, everything else at the rim (mode false, scale 8).
    VelloraMaskField f = uniformField(0, 20);
    for (long i = 0; i < 9; ++i) {
        setPixel(f, 0, i, 1.0, 20);
        setPixel(f, i, 0, 1.0, 20);
    }
    // At (0, 4) every tap with a column offset <= 0 reads column 0: only (1, 0), (1, -1), (1, 1)
    // and (2, 0) stay at the rim.
    EXPECT_NEAR(softDepthFalloff(f, 0, 4, 8, false), 0.085 + 0.045 + 0.045 + 0.035, 1e-15);
    // One further left only (2, 0) reaches column 1.
    EXPECT_NEAR(softDepthFalloff(f, -1, 4, 8, false), 0.035, 1e-15);
    // The same four taps with rows and columns swapped, which shows that rows are held at the edge
    // just as columns are.
    EXPECT_NEAR(softDepthFalloff(f, 4, 0, 8, false), 0.085 + 0.045 + 0.045 + 0.035, 1e-15);
    // Even the tap furthest right lands on column -5, so all of them read the deep column 0 and
    // nothing of the rim is left.
    EXPECT_NEAR(softDepthFalloff(f, -7, 4, 8, false), 0.0, 1e-15);
}

TEST(SoftDepthFalloff, WithoutDistancesEverythingIsRim) {
    VelloraMaskField f = uniformField(5, 20);
    // Missing distances count as 0. With the stored 5 still in place, mode false at scale 8 would
    // give about 0.316 instead of 1.
    f.distance.clear();
    EXPECT_NEAR(softDepthFalloff(f, 4, 4, 8, false), 1.0, 1e-15);
    EXPECT_NEAR(softDepthFalloff(f, 4, 4, 8, true), 1.0, 1e-15);
}

}  // namespace

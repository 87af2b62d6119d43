// The per-frame values of the render driver and the glass region it walks.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "effect/render/frame_values.h"
#include "effect/render/glass_region.h"

namespace {

using namespace vellora;

TEST(RenderFrameValues, FrostRadiusRoundsHalfUpWithinOneToHundred) {
    const struct {
        double frost;
        int radius;
    } cases[] = {{0.3, 1}, {0.49, 1}, {1.49, 1}, {1.5, 2}, {14, 14}, {14.49, 14}, {14.5, 15},
                 {99.4, 99}, {99.5, 100}, {100, 100}, {250, 100}, {1e300, 100}};
    for (const auto &c : cases) EXPECT_EQ(computeFrostRadius(c.frost), c.radius) << "frost " << c.frost;
}

TEST(RenderFrameValues, GlassScaleFollowsMinExtentWithinLimits) {
    const struct {
        double minExtent, scale;
    } cases[] = {{1, 0.18}, {30, 0.18}, {57.6, 0.18}, {64, 0.2}, {160, 0.5}, {320, 1}, {480, 1.5}, {1000, 1.5}};
    for (const auto &c : cases) EXPECT_DOUBLE_EQ(computeGlassScale(c.minExtent), c.scale) << c.minExtent;
}

TEST(RenderFrameValues, DepthRampIsSmoothstepOfDepthFromTwoToSixty) {
    const struct {
        double depth, ramp;
    } cases[] = {{-10, 0}, {0, 0}, {2, 0}, {31, 0.5}, {60, 1}, {100, 1}, {16.5, 0.15625}};
    for (const auto &c : cases) EXPECT_DOUBLE_EQ(computeDepthRamp(c.depth), c.ramp) << c.depth;
}

TEST(RenderFrameValues, FractionsClampToUnitRange) {
    const struct {
        double percent, fraction;
    } cases[] = {{-5, 0}, {0, 0}, {56, 0.56}, {100, 1}, {150, 1}};
    for (const auto &c : cases) EXPECT_DOUBLE_EQ(computeFraction(c.percent), c.fraction) << c.percent;
}

TEST(RenderFrameValues, LightDirectionOfDegrees) {
    const struct {
        double angle, cosine, sine;
    } cases[] = {{0, 1, 0}, {90, 0, 1}, {180, -1, 0}, {-90, 0, -1}, {-45, std::sqrt(0.5), -std::sqrt(0.5)}};
    for (const auto &c : cases) {
        const LightDirection d = computeLightDirection(c.angle);
        EXPECT_NEAR(d.cosine, c.cosine, 1e-15) << c.angle;
        EXPECT_NEAR(d.sine, c.sine, 1e-15) << c.angle;
    }
    // The angle is multiplied by pi before the division by 180.
    EXPECT_EQ(computeLightDirection(-45).cosine, std::cos(-45 * M_PI / 180));
}

VelloraMaskField boxField(long minX, long minY, long maxX, long maxY) {
    VelloraMaskField f;
    f.minX = minX;
    f.minY = minY;
    f.maxX = maxX;
    f.maxY = maxY;
    return f;
}

TEST(RenderGlassRegion, BoundingBoxGrownByTwoAndCutToTheOutput) {
    const struct {
        long minX, minY, maxX, maxY;
        int xFirst, xLast, yFirst, yEnd;
    } cases[] = {
        {10, 20, 30, 40, 8, 32, 18, 43},    // inside: grown by 2, yEnd exclusive
        {0, 0, 30, 40, 0, 32, 0, 43},       // starts at column and row 0
        {1, 1, 30, 40, 0, 32, 0, 43},       // at 1 the region starts at 0
        {2, 2, 30, 40, 0, 32, 0, 43},       // at 2 as well
        {3, 3, 30, 40, 1, 32, 1, 43},       // from 3 on it is minX - 2
        {10, 20, 97, 47, 8, 99, 18, 50},    // ends at the second-to-last column: the last column
        {10, 20, 99, 49, 8, 99, 18, 50},    // ends at the last column and the last row
        {10, 20, 96, 46, 8, 98, 18, 49},    // two columns from the edge still fits
        {10, 60, 30, 70, 8, 32, 58, 50},    // below the output: no rows
    };
    for (const auto &c : cases) {
        const GlassRegion r = computeGlassRegion(boxField(c.minX, c.minY, c.maxX, c.maxY), 100, 50);
        EXPECT_EQ(r.xFirst, c.xFirst) << c.minX << "," << c.minY;
        EXPECT_EQ(r.xLast, c.xLast) << c.maxX;
        EXPECT_EQ(r.yFirst, c.yFirst) << c.minY;
        EXPECT_EQ(r.yEnd, c.yEnd) << c.maxY;
    }
}

}  // namespace

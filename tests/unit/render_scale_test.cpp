// The render's grid against the layer: the host's downsample factors as the effect reads them, and
// the layer pixel each grid pixel stands for (where the grain is taken).
#include <gtest/gtest.h>

#include <cmath>

#include "effect/records/render_scale.h"

namespace {

using namespace vellora;

TEST(RenderScale, FactorsFromTheHostAndNonsenseAsFullResolution) {
    const struct {
        PF_RationalScale x, y;
        double sx, sy, length;
    } cases[] = {
        {{1, 1}, {1, 1}, 1.0, 1.0, 1.0},
        {{1, 2}, {1, 2}, 0.5, 0.5, 0.5},
        {{1, 3}, {1, 3}, 1.0 / 3, 1.0 / 3, 1.0 / 3},
        {{1, 4}, {1, 1}, 0.25, 1.0, 0.5},
        {{2, 3}, {2, 3}, 2.0 / 3, 2.0 / 3, 2.0 / 3},
        // Factors the host cannot mean: no pixels, no denominator, enlarging.
        {{0, 2}, {1, 0}, 1.0, 1.0, 1.0},
        {{-1, 2}, {3, 2}, 1.0, 1.0, 1.0},
    };
    for (const auto &c : cases) {
        const RenderScale s = renderScaleOf(c.x, c.y);
        EXPECT_EQ(s.x, c.sx) << c.x.num << "/" << c.x.den;
        EXPECT_EQ(s.y, c.sy) << c.y.num << "/" << c.y.den;
        EXPECT_DOUBLE_EQ(s.length, c.length);
    }
    EXPECT_EQ(renderScaleOf({1, 1}, {1, 1}).length, 1.0);  // exactly: full resolution multiplies by 1
}

TEST(RenderScale, GridPixelStandsForTheFirstLayerPixelOfItsBlock) {
    const struct {
        long i;
        A_long num;
        A_u_long den;
        long layer;
    } cases[] = {{0, 1, 1, 0}, {7, 1, 1, 7}, {7, 1, 2, 14}, {7, 1, 3, 21}, {5, 2, 3, 7}, {-1, 1, 2, -2},
                 {-1, 2, 3, -2}, {1000000, 1, 4, 4000000}};
    for (const auto &c : cases) EXPECT_EQ(layerPixelOf(c.i, c.num, c.den), c.layer) << c.i << " at " << c.num << "/" << c.den;
}

}  // namespace

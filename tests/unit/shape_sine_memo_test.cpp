// Windows code paths: the remembered sines of the shape coordinates are taken only for the very bits
// they were computed from, and frames of shapes turned by rounding noise, by a little and by a lot
// equal the per-pixel evaluation, which computes every sine.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "effect/render/shape_sine_memo.h"
#include "tests/unit/glass_kernel_reference.h"
#include "testkit/render_test_scene.h"

#if VELLORA_WINDOWS_PATHS

namespace {

using namespace render_test;

TEST(ShapeSineMemo, TakesTheRememberedSineOnlyForTheSameBits) {
    // A remembered value no sine has, so that a use of it shows.
    const std::vector<double> key{0.25, 0.0, -1.0}, sine{7.0, 8.0, 9.0};
    EXPECT_EQ(vellora::memoSine(key, sine, 0, 0.25), 7.0);
    EXPECT_EQ(vellora::memoSine(key, sine, 2, -1.0), 9.0);
    EXPECT_EQ(vellora::memoSine(key, sine, 0, std::nextafter(0.25, 1.0)), std::sin(M_PI * std::nextafter(0.25, 1.0)));
    // -0 equals +0 but has other bits, and another sine: sin(-0) is -0.
    const double negativeZero = vellora::memoSine(key, sine, 1, -0.0);
    EXPECT_EQ(negativeZero, 0.0);
    EXPECT_TRUE(std::signbit(negativeZero));
    EXPECT_EQ(vellora::memoSine(key, sine, 1, 0.0), 8.0);
    // Beyond the memo's columns or rows: computed.
    EXPECT_EQ(vellora::memoSine(key, sine, 3, 0.25), std::sin(M_PI * 0.25));
    EXPECT_EQ(vellora::memoSine(key, sine, -1, 0.25), std::sin(M_PI * 0.25));
}

TEST(ShapeSineMemo, IsEmptyForTrianglesAndFilledOtherwise) {
    VelloraMaskField field = fieldFromCoverage(ellipseCoverage(40, 30, 19.5, 14.5, 15, 9), 40, 30, 3);
    vellora::ShapeSineMemo memo;
    vellora::buildShapeSineMemo(field, memo);
    EXPECT_TRUE(memo.uKey.empty());
    field.segmentCount = 4;
    vellora::buildShapeSineMemo(field, memo);
    EXPECT_EQ(memo.uKey.size(), 40u);
    EXPECT_EQ(memo.vSine.size(), 30u);
}

template <typename Pixel>
class ShapeSineMemoFrames : public ::testing::Test {};
typedef ::testing::Types<PF_Pixel, PF_Pixel16> PixelTypes;
TYPED_TEST_SUITE(ShapeSineMemoFrames, PixelTypes);

// The axes of a centred rounded rectangle turned by theta: by rounding noise most pixels take
// remembered sines, by 3e-9 only those near the centre's row and column, by 0.3 almost none.
TYPED_TEST(ShapeSineMemoFrames, TurnedAxesDrawThePerPixelEvaluation) {
    const auto input = gradientWorld<TypeParam>(90, 64);
    for (double theta : {1e-17, -3e-9, 0.3}) {
        VelloraMaskField field =
            fieldFromCoverage(roundedRectCoverage(90, 64, 44.5, 31.5, 36, 24, 7), 90, 64, 4);
        field.axisUX = std::cos(theta);
        field.axisUY = std::sin(theta);
        field.axisVX = -std::sin(theta);
        field.axisVY = std::cos(theta);
        for (double frost : {0.0, 6.0}) {
            GlassInfo info = defaultGlassInfo();
            info.frost = frost;
            const auto diff = diffWorlds(renderFrame(input, info, field), referenceRender(input.def(), input, info, field));
            EXPECT_EQ(diff.count, 0) << "theta " << theta << " frost " << frost << ": first at " << diff.x << ","
                                     << diff.y;
        }
    }
}

}  // namespace

#endif

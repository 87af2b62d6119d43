// Behaviours of the glass kernel that can be read off single pixels: the glass test, the rim, the
// mix over the input, the limits of the stored values, and what switches a term off.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>

#include "effect/render/glass_frame_terms.h"
#include "effect/render/glass_lanes.h"
#include "effect/render/glass_row_context.h"
#include "effect/render/refraction_terms.h"
#include "effect/records/field_lookup.h"
#include "testkit/render_test_scene.h"

namespace {

using namespace render_test;

// A field whose every pixel has the same coverage and distance (none at all when distance < 0).
VelloraMaskField uniformField(int w, int h, double cov, double distance) {
    VelloraMaskField f;
    f.frameWidth = w;  // read by the Windows code paths only
    f.frameHeight = h;
    f.width = w;
    f.height = h;
    f.centroidX = (w - 1) / 2.0;
    f.centroidY = (h - 1) / 2.0;
    f.extentU = w;
    f.extentV = h;
    f.minExtent = std::min(w, h);
    f.maxDistance = distance > 1 ? distance : 1;
    f.segmentCount = 4;
    f.maxX = w - 1;
    f.maxY = h - 1;
    f.coverage.assign(static_cast<size_t>(w) * h, cov);
    if (distance >= 0) f.distance.assign(static_cast<size_t>(w) * h, distance);
    return f;
}

// Only the cool tint along the rim is left, at full depth.
GlassInfo rimOnlyInfo() {
    GlassInfo info = plainGlassInfo();
    info.refraction = 0;
    info.dispersion = 0;
    info.depth = 100;
    return info;
}

template <typename Pixel>
class GlassKernelPixel : public ::testing::Test {};
typedef ::testing::Types<PF_Pixel, PF_Pixel16> PixelTypes;
TYPED_TEST_SUITE(GlassKernelPixel, PixelTypes);

template <typename Pixel>
void expectEveryPixel(const TestWorld<Pixel> &world, const Pixel &want, const char *what) {
    for (int y = 0; y < world.height; ++y)
        for (int x = 0; x < world.width; ++x) {
            const Pixel &p = world.at(x, y);
            ASSERT_TRUE(samePixel(p, want)) << what << " at " << x << "," << y << ": " << +p.alpha << " "
                                            << +p.red << " " << +p.green << " " << +p.blue;
        }
}

// A pixel on the very edge (no inside distance) is all rim; one deeper than the rim's reach has
// none. Over black the cool tint is all that shows: 18, 24, 28 times 42 x 0.009 at full rim.
TEST(GlassKernelPixel, RimAtTheEdgeAndDeepInside8) {
    const auto black = solidWorld<PF_Pixel>(16, 12, PF_Pixel{255, 0, 0, 0});
    expectEveryPixel(renderFrame(black, rimOnlyInfo(), uniformField(16, 12, 1, -1)), PF_Pixel{255, 6, 9, 10},
                     "edge");
    expectEveryPixel(renderFrame(black, rimOnlyInfo(), uniformField(16, 12, 1, 50)), PF_Pixel{255, 0, 0, 0},
                     "deep");
}

// An 8-bit pixel over a transparent input: opaque at full coverage, alpha 127 (127.5 truncated) at
// half coverage unless the input's alpha is higher, and the colour half way to the built one.
TEST(GlassKernelPixel, CoverageSetsAlphaAndMix8) {
    const struct {
        double cov;
        PF_Pixel input, want;
    } cases[] = {
        {1.0, {0, 0, 0, 0}, {255, 6, 9, 10}},
        {0.5, {0, 0, 0, 0}, {127, 1, 2, 2}},
        {0.5, {200, 0, 0, 0}, {200, 1, 2, 2}},
    };
    for (const auto &c : cases) {
        const auto input = solidWorld<PF_Pixel>(16, 12, c.input);
        expectEveryPixel(renderFrame(input, rimOnlyInfo(), uniformField(16, 12, c.cov, -1)), c.want, "8-bit");
    }
}

// In 16 bits the tint carries 32768 / 255 and alpha is cov x 32768.
TEST(GlassKernelPixel, CoverageSetsAlphaAndMix16) {
    const struct {
        double cov;
        PF_Pixel16 input, want;
    } cases[] = {
        {1.0, {0, 0, 0, 0}, {32768, 874, 1165, 1360}},
        {0.5, {0, 0, 0, 0}, {16384, 218, 291, 340}},
        {0.5, {30000, 0, 0, 0}, {30000, 218, 291, 340}},
    };
    for (const auto &c : cases) {
        const auto input = solidWorld<PF_Pixel16>(16, 12, c.input);
        expectEveryPixel(renderFrame(input, rimOnlyInfo(), uniformField(16, 12, c.cov, -1)), c.want, "16-bit");
    }
}

// Coverage 0.001 is not glass; 0.0011 is (in 16 bits it lifts alpha to 36).
TEST(GlassKernelPixel, GlassStartsAboveOneThousandthCoverage) {
    const auto clear = solidWorld<PF_Pixel16>(16, 12, PF_Pixel16{0, 0, 0, 0});
    expectEveryPixel(renderFrame(clear, defaultGlassInfo(), uniformField(16, 12, 0.001, 1)),
                     PF_Pixel16{0, 0, 0, 0}, "0.001");
    const auto got = renderFrame(clear, rimOnlyInfo(), uniformField(16, 12, 0.0011, -1));
    expectEveryPixel(got, PF_Pixel16{36, 0, 0, 0}, "0.0011");
}

// Without refraction, dispersion, frost, shading, tint, light and grain the glass shows the pixel
// itself: every colour equals the input's.
TYPED_TEST(GlassKernelPixel, NoRefractionSamplesThePixelItself) {
    using Pixel = TypeParam;
    const int w = 64, h = 48;
    const auto input = gradientWorld<Pixel>(w, h);
    const VelloraMaskField field = fieldFromCoverage(roundedRectCoverage(w, h, 31, 23, 24, 16, 6), w, h, 4);
    GlassInfo info = plainGlassInfo();
    info.coolTintEnabled = false;
    info.refraction = 0;
    info.dispersion = 0;
    const auto got = renderFrame(input, info, field);
    long glass = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Pixel &g = got.at(x, y), &in = input.at(x, y);
            ASSERT_TRUE(g.red == in.red && g.green == in.green && g.blue == in.blue) << x << "," << y;
            if (vellora::velloraCoverageAt(field, x, y) > 0.001) ++glass;
        }
    ASSERT_GT(glass, 500);
    // With refraction the same glass shows other pixels.
    info.refraction = 80;
    EXPECT_GT(diffWorlds(renderFrame(input, info, field), input).count, 300);
}

// Red and blue only part when Dispersion is above 0: over an input whose red equals its blue, with
// every other term the same for both channels, they stay equal.
TYPED_TEST(GlassKernelPixel, DispersionZeroTakesRedAndBlueFromTheCentre) {
    using Pixel = TypeParam;
    const int w = 64, h = 48;
    auto input = gradientWorld<Pixel>(w, h);
    for (Pixel &p : input.pixels) p.blue = p.red;
    const VelloraMaskField field = fieldFromCoverage(ellipseCoverage(w, h, 31, 23, 25, 17), w, h, 4);
    GlassInfo info = defaultGlassInfo();
    info.coolTintEnabled = false;
    info.noiseAmount = 40;
    info.noiseEnabled = true;
    info.dispersion = 0;
    const auto still = renderFrame(input, info, field);
    for (const Pixel &p : still.pixels) ASSERT_EQ(p.red, p.blue);
    info.dispersion = 100;
    const auto split = renderFrame(input, info, field);
    long parted = 0;
    for (const Pixel &p : split.pixels) parted += p.red != p.blue;
    EXPECT_GT(parted, 100);
}

// Intensity 0 or Light Length 0 draws no light.
TYPED_TEST(GlassKernelPixel, NoLightWithoutIntensityOrLength) {
    using Pixel = TypeParam;
    const int w = 64, h = 48;
    const auto input = gradientWorld<Pixel>(w, h);
    const VelloraMaskField field = fieldFromCoverage(roundedRectCoverage(w, h, 31, 23, 24, 16, 6), w, h, 4);
    GlassInfo info = defaultGlassInfo();
    info.frost = 0;
    info.intensity = 0;
    const auto dark = renderFrame(input, info, field);
    info.intensity = 100;
    info.lightLengthLow = info.lightLengthHigh = 2.0;
    EXPECT_EQ(diffWorlds(renderFrame(input, info, field), dark).count, 0);
    info.lightLengthLow = 0.25;
    info.lightLengthHigh = 0.52;
    EXPECT_GT(diffWorlds(renderFrame(input, info, field), dark).count, 50);
}

// Angle 0 lights the sides whose normal is horizontal, 90 the top and bottom.
TEST(GlassKernelPixel, AngleChoosesTheLitSides) {
    const int w = 64, h = 64;
    const auto black = solidWorld<PF_Pixel>(w, h, PF_Pixel{255, 0, 0, 0});
    const VelloraMaskField field = fieldFromCoverage(roundedRectCoverage(w, h, 31.5, 31.5, 22, 22, 4), w, h, 4);
    GlassInfo info = plainGlassInfo();
    info.coolTintEnabled = false;
    info.intensity = 100;
    info.strokeWidth = 100;
    info.lightLengthLow = 0.25;
    info.lightLengthHigh = 0.52;
    const struct {
        int x, y;
    } sides[] = {{10, 31}, {53, 32}, {31, 10}, {32, 53}};  // left, right, top, bottom, one pixel in
    for (double angle : {0.0, 90.0, 180.0, -90.0}) {
        info.angle = angle;
        const auto got = renderFrame(black, info, field);
        const bool horizontal = std::fabs(std::cos(angle * M_PI / 180)) > 0.5;
        for (int i = 0; i < 4; ++i) {
            const bool lit = (i < 2) == horizontal;
            const PF_Pixel &p = got.at(sides[i].x, sides[i].y);
            if (lit) {
                EXPECT_EQ(p.green, 255) << "angle " << angle << " side " << i;
            } else {
                EXPECT_LT(p.green, 8) << "angle " << angle << " side " << i;
            }
        }
        EXPECT_EQ(got.at(31, 31).green, 0) << "centre, angle " << angle;
    }
}

// Stored values never leave [0, white]; alpha is max(cov x white, input alpha).
TEST(GlassKernelPixel, SixteenBitValuesStayWithinWhite) {
    const int w = 64, h = 48;
    const VelloraMaskField field = fieldFromCoverage(ellipseCoverage(w, h, 31, 23, 26, 18), w, h, 4);
    GlassInfo info = defaultGlassInfo();
    info.intensity = info.colorOpacity = info.noiseAmount = info.strokeWidth = 100;
    info.noiseEnabled = true;
    info.glassColor = PF_Pixel{255, 255, 255, 255};
    info.lightLengthLow = 0.25;
    info.lightLengthHigh = 0.52;
    for (A_u_short alpha : {A_u_short(0), A_u_short(32768)}) {
        const auto input = solidWorld<PF_Pixel16>(w, h, PF_Pixel16{alpha, 32768, 32768, 32768});
        const auto got = renderFrame(input, info, field);
        long atWhite = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const PF_Pixel16 &p = got.at(x, y);
                ASSERT_LE(std::max({p.alpha, p.red, p.green, p.blue}), 32768) << x << "," << y;
                const double cov = vellora::velloraCoverageAt(field, x, y);
                const double wantAlpha = cov > 0.001 ? std::max(std::trunc(cov * 32768), double(alpha)) : alpha;
                ASSERT_EQ(p.alpha, wantAlpha) << x << "," << y;
                atWhite += p.green == 32768;
            }
        EXPECT_GT(atWhite, 100);
    }
}

// A control that is not a number makes the colour NaN; it is stored as 0, never converted as NaN.
TYPED_TEST(GlassKernelPixel, NotANumberIsStoredAsZero) {
    using Pixel = TypeParam;
    const int w = 40, h = 30;
    const auto input = gradientWorld<Pixel>(w, h);
    const VelloraMaskField field = fieldFromCoverage(ellipseCoverage(w, h, 19.5, 14.5, 14, 10), w, h, 4);
    GlassInfo info = defaultGlassInfo();
    info.intensity = std::numeric_limits<double>::quiet_NaN();
    const auto got = renderFrame(input, info, field);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Pixel &p = got.at(x, y);
            if (vellora::velloraCoverageAt(field, x, y) > 0.001)
                ASSERT_TRUE(p.red == 0 && p.green == 0 && p.blue == 0 && p.alpha >= input.at(x, y).alpha)
                    << x << "," << y;
            else
                ASSERT_TRUE(samePixel(p, input.at(x, y))) << x << "," << y;
        }
}

// The sample's offset from its pixel after the refraction step on one glass pixel at shape
// coordinates (uc, 0.25), with the edge-focus variant or the plain one.
template <bool EdgeFocus>
std::pair<double, double> sampleOffset(const vellora::RefractionInputs &in, double insideDist, double uc) {
    vellora::GlassLanes g;
    g.count = 1;
    g.y = 0;
    g.column[0] = 0;
    g.cov[0] = 1;
    g.insideDist[0] = insideDist;
    g.lensDepth[0] = 0.5;
    g.nx[0] = 0.6;
    g.ny[0] = 0.8;
    g.uc[0] = uc;
    g.vc[0] = uc == 0 ? 0 : 0.25;
    g.sinU[0] = std::sin(M_PI * g.uc[0]);
    g.sinV[0] = std::sin(M_PI * g.vc[0]);
    vellora::refractionLanes<false, EdgeFocus>(in, g);
    return {g.sampleX[0], g.sampleY[0]};
}

// Edge focus keeps the edge at full strength and weakens pull, spread and stretch (never bend) by up
// to 70 % deeper than 15 % of the smaller extent (and at least 1 pixel).
TEST(GlassKernelPixel, EdgeFocusScalesTheInnerTerms) {
    const struct {
        double edgeFocus, minExtent, insideDist, factor;
    } cases[] = {
        {100, 100, 20, 0.3},  {100, 100, 15, 0.3}, {100, 100, 0, 1},  {100, 100, 7.5, 0.65},
        {50, 100, 40, 0.65},  {250, 100, 40, 0.3}, {0, 100, 40, 1},   {-10, 100, 40, 1},
        {100, 4, 1, 0.3},     {100, 4, 0.5, 0.65},
    };
    PF_LayerDef world{};
    VelloraMaskField field;
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.edgeFocus << " " << c.minExtent << " " << c.insideDist);
        GlassInfo info = defaultGlassInfo();
        info.edgeFocus = c.edgeFocus;
        vellora::GlassRowContext<PF_Pixel> ctx{world, 0, 0, world, field, info, c.minExtent, 0.5, 1, 0.5, {}, 0, 1, 1, 0, 100,
                                               nullptr, nullptr, nullptr};
        const vellora::RefractionInputs in{vellora::glassFrameTerms(ctx), 1, 0, 0, 1, ctx.bevel, info.refraction, 1,
                                           info.dispersion, 1, 1};  // full resolution
        const double bendX = in.terms.bend * 0.6 * 0.5, bendY = in.terms.bend * 0.8 * 0.5;
        ASSERT_NE(bendX, 0);

        const auto plain = sampleOffset<false>(in, c.insideDist, 0.5);
        const auto focused = in.terms.edgeFocusOn ? sampleOffset<true>(in, c.insideDist, 0.5) : plain;
        ASSERT_GT(std::fabs(plain.first - bendX), 1);  // the inner terms move the sample
        EXPECT_NEAR(focused.first - bendX, c.factor * (plain.first - bendX), 1e-9);
        EXPECT_NEAR(focused.second - bendY, c.factor * (plain.second - bendY), 1e-9);

        // At the shape's centre only bend moves the sample, focus or not.
        const auto centre = sampleOffset<true>(in, c.insideDist, 0);
        EXPECT_EQ(centre.first, bendX);
        EXPECT_EQ(centre.second, bendY);
    }
}

}  // namespace

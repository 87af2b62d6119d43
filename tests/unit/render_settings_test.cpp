// Render settings: the pass-through test and GlassInfo, driven through a params[] array laid out
// as the host hands it to the render command.
#include <gtest/gtest.h>

#include <array>
#include <limits>

#include "effect/params/control_table.h"
#include "effect/params/render_settings.h"

namespace {

using namespace vellora;

// The eight controls isPassThrough goes by. Angle, stroke width, light length, edge focus, colour
// and path are left out, as the first test shows that they can't change its answer.
const int kStrengths[] = {kParamIntensity, kParamRefraction, kParamDepth,       kParamDispersion,
                          kParamFrost,     kParamSplay,      kParamNoiseAmount, kParamColorOpacity};

// Every ordered comparison with NaN is false, so a case using it tells "not above the limit" from
// "at or below the limit".
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// GoogleTest builds a new fixture for each test, so every test starts from the defaults. Inside
// one test, values set in a loop carry over to the next round unless they are set again.
class RenderSettings : public ::testing::Test {
protected:
    RenderSettings() {
        // The list points into this object's own defs, so a later write through slider() or defs
        // is what the code under test reads.
        for (int i = 0; i < kParamCount; ++i) list[i] = &defs[i];
        // The controls' defaults.
        slider(kParamAngle) = -45;
        slider(kParamIntensity) = 80;
        slider(kParamStrokeWidth) = 35;
        slider(kParamLightLength) = 50;
        slider(kParamRefraction) = 80;
        slider(kParamDepth) = 72;
        slider(kParamDispersion) = 35;
        slider(kParamFrost) = 14;
        slider(kParamSplay) = 56;
        slider(kParamNoiseAmount) = 0;
        slider(kParamEdgeFocus) = 0;
        slider(kParamColorOpacity) = 20;
        defs[kParamGlassColor].u.cd.value = PF_Pixel{255, 217, 217, 217};
        defs[kParamGlassShapePath].u.path_d.path_id = 1;
    }

    // Fits slider controls only: u is a union, and the colour and the path are read through other
    // members of it.
    double &slider(int index) { return defs[index].u.fs_d.value; }

    void setStrengths(double v) {
        for (int index : kStrengths) slider(index) = v;
    }

    GlassInfo fill() {
        GlassInfo info;
        fillGlassInfo(list, info);
        return info;
    }

    std::array<PF_ParamDef, kParamCount> defs{};
    PF_ParamDef *list[kParamCount];
};

TEST_F(RenderSettings, AllStrengthsAtZeroPassThroughWhateverTheOtherControlsAre) {
    struct Others {
        double angle, strokeWidth, lightLength, edgeFocus;
        PF_Pixel color;
        PF_PathID path;
    };
    const Others cases[] = {
        {-45, 35, 50, 0, {255, 217, 217, 217}, 1},
        {180, 100, 100, 100, {0, 0, 0, 0}, 0},
        {-180, 0, 0, 0.01, {255, 255, 0, 0}, 7},
        {kNaN, kNaN, kNaN, kNaN, {12, 34, 56, 78}, 0xFFFFFFFFu},
    };
    // Set once, before the loop: the cases touch only the other controls, so the strengths stay at
    // zero throughout.
    setStrengths(0);
    for (const Others &o : cases) {
        slider(kParamAngle) = o.angle;
        slider(kParamStrokeWidth) = o.strokeWidth;
        slider(kParamLightLength) = o.lightLength;
        slider(kParamEdgeFocus) = o.edgeFocus;
        defs[kParamGlassColor].u.cd.value = o.color;
        defs[kParamGlassShapePath].u.path_d.path_id = o.path;
        EXPECT_TRUE(isPassThrough(list)) << "angle " << o.angle << " stroke " << o.strokeWidth;
    }
}

// Seven of the eight strengths default to well above the limit; noise amount is the one at 0.
TEST_F(RenderSettings, DefaultsDoNotPassThrough) { EXPECT_FALSE(isPassThrough(list)); }

TEST_F(RenderSettings, ThresholdIsAtMostOneTenThousandth) {
    // All eight sit on the limit together. Their sum, 0.0008, is above it, so the result holds
    // only if each control is compared on its own.
    setStrengths(0.0001);
    EXPECT_TRUE(isPassThrough(list)) << "exactly 1e-4 counts as zero";

    setStrengths(0);
    slider(kParamIntensity) = 0.0002;
    EXPECT_FALSE(isPassThrough(list)) << "Intensity alone at 0.0002";

    for (int index : kStrengths) {
        // NaN has to count as above the limit: a check written as "any value > 1e-4" would let it
        // pass through and fail here.
        for (double above : {0.00011, kNaN, 50.0}) {
            // Clears the control raised in the previous round, so that one control alone decides
            // the result.
            setStrengths(0);
            slider(index) = above;
            EXPECT_FALSE(isPassThrough(list)) << "control " << index << " at " << above;
        }
    }
}

TEST_F(RenderSettings, LightLengthBecomesTwoSmoothstepEdges) {
    struct Case {
        double lightLength, low, high;
    };
    // The edges are 1 - 0.75 t and 1 - 0.48 t, with t the length / 100 capped at 1: 50 gives 0.625
    // and 0.76, and 150 gives the same as 100. At 0 or below both edges are 2.0, not the 1.0 the
    // formula would give.
    const Case cases[] = {
        {0, 2.0, 2.0},   {50, 0.625, 0.76}, {100, 0.25, 0.52},
        {-10, 2.0, 2.0}, {150, 0.25, 0.52}, {1e9, 0.25, 0.52},
        // Any length above 0 turns the light on, however small.
        {1e-9, 1 - 0.75 * (1e-9 * 0.01), 1 - 0.48 * (1e-9 * 0.01)},
    };
    for (const Case &c : cases) {
        slider(kParamLightLength) = c.lightLength;
        const GlassInfo info = fill();
        EXPECT_DOUBLE_EQ(info.lightLengthLow, c.low) << "Light Length " << c.lightLength;
        EXPECT_DOUBLE_EQ(info.lightLengthHigh, c.high) << "Light Length " << c.lightLength;
    }
}

TEST_F(RenderSettings, EverySliderLandsInItsOwnFieldUnchanged) {
    // Distinct values, several outside the controls' ranges: nothing is clamped or rescaled.
    slider(kParamRefraction) = 101.5;
    // No two sliders get the same number, so a swapped pair of fields shows up. Light Length is
    // missing here because it is converted, not copied.
    slider(kParamDepth) = -3.25;
    slider(kParamDispersion) = 7.125;
    slider(kParamAngle) = -179.5;
    slider(kParamIntensity) = 0.5;
    slider(kParamStrokeWidth) = 250;
    slider(kParamSplay) = 56.75;
    slider(kParamFrost) = 14.5;
    slider(kParamColorOpacity) = 33.375;
    slider(kParamNoiseAmount) = 2.5;
    slider(kParamEdgeFocus) = 61.25;
    const GlassInfo info = fill();
    EXPECT_EQ(info.refraction, 101.5);
    EXPECT_EQ(info.depth, -3.25);
    EXPECT_EQ(info.dispersion, 7.125);
    EXPECT_EQ(info.angle, -179.5);
    EXPECT_EQ(info.intensity, 0.5);
    EXPECT_EQ(info.strokeWidth, 250);
    EXPECT_EQ(info.splay, 56.75);
    EXPECT_EQ(info.frost, 14.5);
    EXPECT_EQ(info.colorOpacity, 33.375);
    EXPECT_EQ(info.noiseAmount, 2.5);
    EXPECT_EQ(info.edgeFocus, 61.25);
}

TEST_F(RenderSettings, EdgeFocusIsCopiedUnchanged) {
    // 0.01 has no exact binary form, so a detour through a narrower type would change it and fail
    // the exact comparison.
    for (double v : {0.0, 0.01, 37.5, 100.0}) {
        slider(kParamEdgeFocus) = v;
        EXPECT_EQ(fill().edgeFocus, v);
    }
}

TEST_F(RenderSettings, NoiseIsEnabledByAnyAmountAboveZero) {
    struct Case {
        double amount;
        bool enabled;
    };
    // The limit here is 0, not the 1e-4 of the pass-through test: 1e-12 enables noise, although
    // isPassThrough would count it as zero.
    const Case cases[] = {{0, false}, {-1, false}, {1e-12, true}, {0.00011, true}, {100, true}};
    for (const Case &c : cases) {
        slider(kParamNoiseAmount) = c.amount;
        EXPECT_EQ(fill().noiseEnabled, c.enabled) << "Noise Amount " << c.amount;
    }
}

TEST_F(RenderSettings, GlassColorIsCopiedWholeAlphaIncluded) {
    // The second and third colours have four different channel values each, so channels in the
    // wrong order are noticed.
    const PF_Pixel colors[] = {{255, 217, 217, 217}, {0, 1, 2, 3}, {17, 255, 0, 128}};
    for (const PF_Pixel &c : colors) {
        defs[kParamGlassColor].u.cd.value = c;
        const PF_Pixel got = fill().glassColor;
        EXPECT_EQ(got.alpha, c.alpha);
        EXPECT_EQ(got.red, c.red);
        EXPECT_EQ(got.green, c.green);
        EXPECT_EQ(got.blue, c.blue);
    }
}

TEST_F(RenderSettings, ConstantsDoNotFollowTheControls) {
    for (double v : {0.0, 100.0}) {
        // Writes through the slider member into every parameter, colour and path included. Their
        // bytes then mean nothing in particular, which is fine because only constants are checked
        // below.
        for (int i = 0; i < kParamCount; ++i) defs[i].u.fs_d.value = v;
        GlassInfo info;
        // Whatever the record held before, the fill replaces it.
        info.mixPercent = info.coolTintStrength = info.noiseSeed = -1;
        info.coolTintEnabled = info.lightEnabled = info.glassColorEnabled = false;
        fillGlassInfo(list, info);
        EXPECT_EQ(info.mixPercent, 100.0);
        EXPECT_EQ(info.coolTintStrength, 42.0);
        EXPECT_EQ(info.noiseSeed, 1.0);
        EXPECT_TRUE(info.coolTintEnabled);
        EXPECT_TRUE(info.lightEnabled);
        EXPECT_TRUE(info.glassColorEnabled);
    }
}

}  // namespace

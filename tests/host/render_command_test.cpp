// The render command through the entry point: when a frame is a plain copy, when the glass is drawn
// and in which depth, and what a failing copy leaves behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "glass_scene.h"
#include "host_modules.h"

namespace {

using headless::LayerMasks;
using headless::RenderRequest;
using headless::World;
using namespace vellora_host_tests;

constexpr PF_Err kHostCode = 7021;

const int kStrengths[] = {kIntensity, kRefraction, kDepth,       kDispersion,
                          kFrost,     kSplay,      kNoiseAmount, kColorOpacity};

class RenderCommand : public GlassRenderTest {
protected:
    std::shared_ptr<LayerMasks> rectangleLayer() { return layerMasks({uniqueRectangle(18, 14, 70, 58)}); }

    static RenderRequest withStrengths(RenderRequest request, double value) {
        for (int index : kStrengths) request.overrides.setSlider(index, value);
        return request;
    }
};

// Strengths at most 1e-4 make the frame the host's copy, whatever the other controls and the mask
// say; the shape is not even looked at.
TEST_P(RenderCommand, PassThroughIsTheHostCopyAndTouchesNoSuite) {
    struct Row {
        const char *label;
        double strengths;
        bool twistOthers;
        bool deep;
    };
    const Row rows[] = {
        {"all strengths 0", 0.0, false, false},
        {"all strengths 1e-4, others far off their defaults", 0.0001, true, false},
        {"all strengths 0, 16-bit", 0.0, true, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.label);
        auto masks = rectangleLayer();
        RenderRequest request = withStrengths(requestFor(masks), row.strengths);
        if (row.twistOthers) {
            request.overrides.setSlider(kAngle, 170);
            request.overrides.setSlider(kStrokeWidth, 100);
            request.overrides.setSlider(kLightLength, 0);
            request.overrides.setSlider(kEdgeFocus, 90);
            request.overrides.setColor(kGlassColor, PF_Pixel{255, 0, 40, 200});
        }
        RenderWorlds worlds(96, 72, row.deep);
        const long acquiredBefore = host.suites().totalAcquired();
        const long copiesBefore = host.faults().count("copy");

        EXPECT_EQ(host.render(request, worlds.input, worlds.output), PF_Err_NONE);
        EXPECT_TRUE(worlds.outputIsInput());
        EXPECT_EQ(host.faults().count("copy") - copiesBefore, 1);
        EXPECT_EQ(host.suites().totalAcquired(), acquiredBefore);
        EXPECT_EQ(masks->checkouts(), 0);
        expectEverythingGivenBack(host, masks.get());
    }
}

TEST_P(RenderCommand, PassThroughReturnsTheCopysCode) {
    auto masks = rectangleLayer();
    RenderWorlds worlds(96, 72, false);
    host.faults().failOn("copy", 1, kHostCode);
    EXPECT_EQ(host.render(withStrengths(requestFor(masks), 0.0), worlds.input, worlds.output), kHostCode);
    host.faults().clearFaults();
    EXPECT_EQ(masks->checkouts(), 0);
    expectEverythingGivenBack(host, masks.get());
}

// One strength just above the threshold is enough for the shape to be fetched.
TEST_P(RenderCommand, IntensityAloneAboveTheThresholdFetchesTheShape) {
    auto masks = rectangleLayer();
    RenderRequest request = withStrengths(requestFor(masks), 0.0);
    request.overrides.setSlider(kIntensity, 0.0002);
    RenderWorlds worlds(96, 72, false);
    const long newWorldsBefore = host.faults().count("new_world");
    EXPECT_EQ(host.render(request, worlds.input, worlds.output), PF_Err_NONE);
    EXPECT_EQ(masks->checkouts(), 1);
    EXPECT_EQ(host.faults().count("new_world") - newWorldsBefore, 1);
    // Only pixels of the glass may differ from the copy: the rectangle grown by the driver's margin.
    for (A_long y = 0; y < 72; ++y) {
        for (A_long x = 0; x < 96; ++x) {
            if (x >= 14 && x < 75 && y >= 10 && y < 63) continue;
            const PF_Pixel &out = worlds.output.pixel8(x, y);
            const PF_Pixel &in = worlds.input.pixel8(x, y);
            ASSERT_TRUE(out.alpha == in.alpha && out.red == in.red && out.green == in.green && out.blue == in.blue)
                << x << "," << y;
        }
    }
    expectEverythingGivenBack(host, masks.get());
}

TEST_P(RenderCommand, NoMaskChosenIsTheCopyOfTheInput) {
    auto masks = rectangleLayer();
    RenderRequest request = requestFor(masks);
    request.overrides.setPath(kGlassShapePath, 0);
    RenderWorlds worlds(96, 72, false);
    EXPECT_EQ(host.render(request, worlds.input, worlds.output), PF_Err_NONE);
    EXPECT_TRUE(worlds.outputIsInput());
    expectEverythingGivenBack(host, masks.get());

    // A layer without any mask starts with no mask chosen.
    RenderWorlds bare(96, 72, false);
    EXPECT_EQ(host.render(RenderRequest(), bare.input, bare.output), PF_Err_NONE);
    EXPECT_TRUE(bare.outputIsInput());
}

// A failing copy after the shape was fetched: its code, nothing drawn, everything given back.
TEST_P(RenderCommand, FailingCopyReturnsItsCodeBeforeAnyGlass) {
    auto masks = rectangleLayer();
    RenderWorlds worlds(96, 72, false);
    host.faults().failOn("copy", 1, kHostCode);
    EXPECT_EQ(host.render(requestFor(masks), worlds.input, worlds.output), kHostCode);
    host.faults().clearFaults();
    EXPECT_TRUE(worlds.outputUntouched());
    EXPECT_EQ(masks->checkouts(), 1);
    expectEverythingGivenBack(host, masks.get());
}

// The 16-bit world goes to the 16-bit driver: drawn over an input that is the 8-bit input in 16-bit
// units, the glass is the 8-bit glass in 16-bit units up to rounding, and nothing is written outside
// either world's pixels. A driver of the wrong depth would misread every pixel. The rectangle's
// corners lie on pixel corners, so both mattes hold the same coverage (no edge quantised
// differently), and the input is smooth, so rounding cannot turn into large differences. No other
// test uses an unshifted outline, so the cache holds nothing for it.
TEST_P(RenderCommand, EachDepthIsDrawnByItsOwnDriver) {
    const headless::MaskOutline rectangle = headless::polygonOutline({17, 13, 71, 13, 71, 59, 17, 59});
    RenderWorlds shallow(96, 72, false);
    RenderWorlds deep(96, 72, true);
    auto up = [](int v) { return static_cast<A_u_short>((v * 32768 + 127) / 255); };
    for (A_long y = 0; y < 72; ++y) {
        for (A_long x = 0; x < 96; ++x) {
            const PF_Pixel p = {255, static_cast<A_u_char>(30 + 2 * x), static_cast<A_u_char>(200 - 2 * y),
                                static_cast<A_u_char>(60 + x + y)};
            shallow.input.pixel8(x, y) = p;
            deep.input.pixel16(x, y) = PF_Pixel16{up(p.alpha), up(p.red), up(p.green), up(p.blue)};
        }
    }
    auto masks8 = layerMasks({rectangle});
    auto masks16 = layerMasks({rectangle});
    ASSERT_EQ(host.render(requestFor(masks8), shallow.input, shallow.output), PF_Err_NONE);
    ASSERT_EQ(host.render(requestFor(masks16), deep.input, deep.output), PF_Err_NONE);
    EXPECT_FALSE(shallow.outputIsInput());
    EXPECT_FALSE(deep.outputIsInput());
    EXPECT_TRUE(shallow.output.guardsIntact());
    EXPECT_TRUE(deep.output.guardsIntact());

    int worst = 0;
    for (A_long y = 0; y < 72; ++y) {
        for (A_long x = 0; x < 96; ++x) {
            const PF_Pixel &a = shallow.output.pixel8(x, y);
            const PF_Pixel16 &b = deep.output.pixel16(x, y);
            const int pairs[4][2] = {{a.alpha, b.alpha}, {a.red, b.red}, {a.green, b.green}, {a.blue, b.blue}};
            for (const auto &pair : pairs) worst = std::max(worst, std::abs(up(pair[0]) - pair[1]));
        }
    }
    EXPECT_LE(worst, 4 * 32768 / 255);
}

VELLORA_FOR_BOTH_MODULES(RenderCommand);

}  // namespace

// A layer with masks rendered through a headless host: the worlds of one render (input, output and
// a twin of the output's prior content), outlines that no other test uses, and the account that
// everything the render took from the host was given back.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <vector>

#include "headless/host.h"
#include "headless/layer_masks.h"
#include "headless/raster/mask_outline.h"

namespace vellora_host_tests {

// params[] indices of the controls a render test changes.
enum GlassControl {
    kAngle = 2,
    kIntensity = 3,
    kStrokeWidth = 4,
    kLightLength = 5,
    kRefraction = 7,
    kDepth = 8,
    kDispersion = 9,
    kFrost = 10,
    kSplay = 11,
    kNoiseAmount = 12,
    kEdgeFocus = 13,
    kGlassColor = 15,
    kColorOpacity = 16,
    kGlassShapePath = 18,
};

// The mask-field cache lives as long as the module, which stays loaded for the whole test program:
// every outline a test renders is shifted by a fraction of a pixel no other test uses, so no test
// finds a field another one filed. Multiples of 1/1024 are exact in binary.
inline double uniqueShift() {
    static std::atomic<int> next{1};
    return next.fetch_add(1) / 1024.0;
}

// A rectangle through its four corners, nudged by a unique shift.
inline headless::MaskOutline uniqueRectangle(double left, double top, double right, double bottom) {
    const double s = uniqueShift();
    return headless::polygonOutline({left + s, top, right + s, top, right + s, bottom, left + s, bottom});
}

inline std::shared_ptr<headless::LayerMasks> layerMasks(std::vector<headless::MaskOutline> outlines,
                                                        headless::MaskQuirks quirks = {}) {
    std::vector<headless::LayerMask> masks;
    for (headless::MaskOutline &outline : outlines) {
        masks.push_back(headless::LayerMask{headless::AnimatedMask(std::move(outline)), quirks});
    }
    return std::make_shared<headless::LayerMasks>(std::move(masks));
}

// Input and output of one render. The output starts with content of its own (as a host's recycled
// buffer would) and prior keeps a twin of it, so "left untouched" can be checked.
struct RenderWorlds {
    RenderWorlds(A_long width, A_long height, bool deep)
        : input(width, height, deep), output(width, height, deep), prior(width, height, deep) {
        input.fillPattern(11);
        output.fillPattern(29);
        prior.fillPattern(29);
    }
    bool outputUntouched() const { return output.samePixels(prior); }
    bool outputIsInput() const { return output.samePixels(input); }

    headless::World input;
    headless::World output;
    headless::World prior;
};

// Every suite acquired was released, every scratch world disposed and unharmed, every outline
// checked out was checked in, and nothing was given back twice.
inline void expectEverythingGivenBack(headless::Host &host, const headless::LayerMasks *masks) {
    EXPECT_EQ(host.suites().outstanding(), 0);
    EXPECT_EQ(host.suites().totalAcquired(), host.suites().totalReleased());
    EXPECT_EQ(host.worlds().live(), 0);
    EXPECT_EQ(host.worlds().damaged(), 0);
    if (masks != nullptr) {
        EXPECT_EQ(masks->outstanding(), 0);
        EXPECT_EQ(masks->rejectedCheckins(), 0);
    }
}

// Host test fixture over one module: controls set up, a request carrying the layer's masks.
class GlassRenderTest : public ::testing::TestWithParam<const char *> {
protected:
    GlassRenderTest() : host(GetParam()) {}
    void SetUp() override { ASSERT_EQ(host.start(), PF_Err_NONE); }

    headless::RenderRequest requestFor(std::shared_ptr<const headless::LayerMasks> masks) const {
        headless::RenderRequest request;
        request.masks = std::move(masks);
        return request;
    }

    headless::Host host;
};

}  // namespace vellora_host_tests

// A render the host asks to stop: stopped at each of its checks in turn, it returns the host's code
// as it is, gives back everything it took, and leaves nothing that changes the next frame. Without
// the host's abort and progress it renders as it always did.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "glass_scene.h"
#include "host_modules.h"

namespace {

using headless::LayerMasks;
using headless::RenderRequest;
using namespace vellora_host_tests;

// Not a code the host or the effect uses otherwise: whatever the host answers comes back.
constexpr PF_Err kStopCode = 7717;
// Large enough that the glass rows and the blur passes are split between tasks (pool threads
// then see the stop flag), small enough to render a few hundred times.
constexpr A_long kWidth = 360;
constexpr A_long kHeight = 240;

class RenderInterrupt : public GlassRenderTest {
protected:
    RenderRequest scene(std::shared_ptr<const LayerMasks> masks, double frost) const {
        RenderRequest request = requestFor(std::move(masks));
        request.overrides.setSlider(kFrost, frost);
        return request;
    }

    // The Windows code paths keep finished fields: sixteen other shapes push every field out, so
    // that the next render builds its field again (and can be stopped while it does).
    void forgetFields() {
        for (int i = 0; i < 16; ++i) {
            RenderWorlds tiny(24, 16, false);
            RenderRequest request = requestFor(layerMasks({uniqueRectangle(3, 3, 17, 12)}));
            ASSERT_EQ(host.render(request, tiny.input, tiny.output), PF_Err_NONE);
        }
    }

    // Stops the render at check 1, 2, ... of the named host call until a render runs to its end;
    // returns how many checks that render made.
    long stopAtEveryCheck(const char *check, RenderRequest request, bool deep, const RenderWorlds &whole) {
        for (long n = 1; n < 10000; ++n) {
            forgetFields();
            RenderWorlds stopped(kWidth, kHeight, deep);
            host.faults().failOn(check, n, kStopCode);
            const PF_Err err = host.render(request, stopped.input, stopped.output);
            host.faults().clearFaults();
            expectEverythingGivenBack(host, request.masks.get());
            if (err == PF_Err_NONE) {
                EXPECT_TRUE(stopped.output.samePixels(whole.output)) << "not stopped";
                return n - 1;
            }
            EXPECT_EQ(err, kStopCode) << check << " " << n;
            RenderWorlds next(kWidth, kHeight, deep);
            EXPECT_EQ(host.render(request, next.input, next.output), PF_Err_NONE);
            EXPECT_TRUE(next.output.samePixels(whole.output)) << "the frame after a stop at " << check << " " << n;
            if (::testing::Test::HasFailure()) return -1;
        }
        return -1;
    }
};

TEST_P(RenderInterrupt, StoppedAtEachCheckInTurnReturnsTheHostsCodeAndLeavesNothingBehind) {
    struct Case {
        bool deep;
        double frost;
        const char *check;  // the call the effect asks through
    };
    const Case cases[] = {{false, 0, "progress"}, {false, 40, "progress"}, {true, 0, "progress"},
                          {true, 40, "progress"}, {false, 40, "abort"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.deep ? "16-bit" : "8-bit") + ", frost " + std::to_string(c.frost) + ", " + c.check);
        RenderRequest request = scene(layerMasks({uniqueRectangle(40, 30, 300, 200)}), c.frost);
        RenderRequest unstoppable = request;
        unstoppable.offerAbort = unstoppable.offerProgress = false;
        RenderWorlds whole(kWidth, kHeight, c.deep);
        ASSERT_EQ(host.render(unstoppable, whole.input, whole.output), PF_Err_NONE);
        ASSERT_FALSE(whole.outputIsInput());

        request.offerProgress = std::string(c.check) == "progress";
        const long checks = stopAtEveryCheck(c.check, request, c.deep, whole);
        // The shape, the copy and the rows at least; with frost, every blur pass besides.
        EXPECT_GE(checks, c.frost > 0 ? 12 : 4);
    }
}

TEST_P(RenderInterrupt, WithoutTheHostsCallbacksNothingIsAskedAndThePixelsAreTheSame) {
    auto masks = layerMasks({uniqueRectangle(40, 30, 300, 200)});
    RenderRequest asked = scene(masks, 40);
    RenderRequest unasked = asked;
    unasked.offerAbort = unasked.offerProgress = false;
    RenderWorlds withChecks(kWidth, kHeight, true), without(kWidth, kHeight, true);
    const long before = host.faults().count("abort") + host.faults().count("progress");
    ASSERT_EQ(host.render(unasked, without.input, without.output), PF_Err_NONE);
    EXPECT_EQ(host.faults().count("abort") + host.faults().count("progress"), before);
    ASSERT_EQ(host.render(asked, withChecks.input, withChecks.output), PF_Err_NONE);
    EXPECT_GT(host.faults().count("progress"), before);
    EXPECT_TRUE(withChecks.output.samePixels(without.output));
}

TEST_P(RenderInterrupt, TheUsersStopEndsTheFrameWithCancelAndProgressOnlyGrows) {
    std::atomic<bool> stop{false};
    std::vector<A_long> reports;
    RenderRequest request = scene(layerMasks({uniqueRectangle(40, 30, 300, 200)}), 40);
    request.stop = &stop;
    request.onProgress = [&](A_long current, A_long total) {
        EXPECT_EQ(total, 1000);
        reports.push_back(current);
    };
    RenderWorlds done(kWidth, kHeight, false);
    ASSERT_EQ(host.render(request, done.input, done.output), PF_Err_NONE);
    ASSERT_GE(reports.size(), 4u);
    for (size_t i = 1; i < reports.size(); ++i) EXPECT_LE(reports[i - 1], reports[i]) << "report " << i;
    EXPECT_LE(reports.back(), 1000);
    EXPECT_GE(reports.back(), 550) << "the glass rows are the last part of the frame";

    stop = true;
    reports.clear();
    RenderWorlds stopped(kWidth, kHeight, false);
    EXPECT_EQ(host.render(request, stopped.input, stopped.output), PF_Interrupt_CANCEL);
    EXPECT_EQ(reports.size(), 1u) << "the first check ends the frame";
    expectEverythingGivenBack(host, request.masks.get());
}

VELLORA_FOR_BOTH_MODULES(RenderInterrupt);

}  // namespace

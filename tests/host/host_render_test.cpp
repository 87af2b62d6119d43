// Rendering through the entry point with the module's own defaults and no mask on the layer: the
// frame is the host's copy of the input.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "headless/host.h"
#include "host_modules.h"

namespace {

using headless::Host;
using headless::RenderRequest;
using headless::World;

// Renders through a started host with no mask and default parameters, and checks that the output
// equals the input, that a failed copy changes nothing, and that parallel renders do not mix up
// their frames. Worlds filled from numbered patterns serve as references, since equal numbers and
// sizes give equal pixels. After serial renders the host's counters must show no live world and no
// suite still held. The tests run once per module, whose path arrives through GetParam().
struct Frame {
    A_long width, height;
    bool deep;
};

const Frame kFrames[] = {{37, 23, false}, {37, 23, true}, {1, 1, false}, {64, 3, true}};

class HostRender : public ::testing::TestWithParam<const char *> {
protected:
    HostRender() : host(GetParam()) {}
    // The start is checked here because a fatal failure in SetUp keeps the test body from running,
    // which ASSERT could not do in a constructor.
    void SetUp() override { ASSERT_EQ(host.start(), PF_Err_NONE); }
    Host host;
};

TEST_P(HostRender, WithoutAMaskTheOutputIsTheInputAtBothDepths) {
    for (const Frame &f : kFrames) {
        SCOPED_TRACE(std::to_string(f.width) + "x" + std::to_string(f.height) + (f.deep ? " 16-bit" : " 8-bit"));
        World input(f.width, f.height, f.deep), output(f.width, f.height, f.deep);
        // Different pattern numbers keep the output from matching the input before the render.
        input.fillPattern(11);
        output.fillPattern(12);
        // An independent world with the input's pattern shows whether the render wrote to its
        // input.
        World untouchedInput(f.width, f.height, f.deep);
        untouchedInput.fillPattern(11);

        ASSERT_EQ(host.render(RenderRequest(), input, output), PF_Err_NONE);

        EXPECT_TRUE(output.samePixels(input));
        EXPECT_TRUE(input.samePixels(untouchedInput));
        EXPECT_TRUE(input.guardsIntact());
        EXPECT_TRUE(output.guardsIntact());
    }
    EXPECT_EQ(host.worlds().live(), 0);
    EXPECT_EQ(host.suites().outstanding(), 0);
}

TEST_P(HostRender, AFailingCopyReturnsItsCodeAndLeavesTheOutputAsHandedOver) {
    for (PF_Err code : {PF_Err_OUT_OF_MEMORY, PF_Interrupt_CANCEL}) {
        for (bool deep : {false, true}) {
            SCOPED_TRACE(std::to_string(code) + (deep ? " 16-bit" : " 8-bit"));
            World input(20, 10, deep), output(20, 10, deep), handedOver(20, 10, deep);
            input.fillPattern(3);
            output.fillPattern(4);
            handedOver.fillPattern(4);
            // The call number counts from arming, so 1 means the next copy in every pass, whatever
            // earlier passes have copied.
            host.faults().failOn("copy", 1, code);

            EXPECT_EQ(host.render(RenderRequest(), input, output), code);

            EXPECT_TRUE(output.samePixels(handedOver));
            EXPECT_TRUE(output.guardsIntact());
        }
    }
    EXPECT_EQ(host.worlds().live(), 0);
    EXPECT_EQ(host.suites().outstanding(), 0);
}

TEST_P(HostRender, ConcurrentRendersOnOneHostEachGetTheirOwnInput) {
    const int kThreads = 6;
    const int kFramesEach = 10;
    std::vector<std::unique_ptr<World>> inputs, outputs;
    for (int t = 0; t < kThreads; ++t) {
        // Odd threads use 16-bit worlds, and width and pattern also vary with t, so a frame taken
        // from another thread's input cannot compare equal.
        const bool deep = t % 2 == 1;
        inputs.emplace_back(new World(29 + t, 17, deep));
        outputs.emplace_back(new World(29 + t, 17, deep));
        inputs.back()->fillPattern(100 + t);
    }
    // Each thread writes its own element and the main thread reads them after the joins, so no
    // lock is needed.
    std::vector<int> failures(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int frame = 0; frame < kFramesEach; ++frame) {
                RenderRequest request;
                request.current_time = frame;
                // Clearing first keeps the previous frame's correct pixels from hiding a render
                // that wrote nothing.
                outputs[t]->fill(0, 0, 0, 0);
                if (host.render(request, *inputs[t], *outputs[t]) != PF_Err_NONE ||
                    !outputs[t]->samePixels(*inputs[t]))
                    ++failures[t];
            }
        });
    }
    for (std::thread &thread : threads) thread.join();

    for (int t = 0; t < kThreads; ++t) {
        EXPECT_EQ(failures[t], 0) << "thread " << t;
        EXPECT_TRUE(outputs[t]->guardsIntact());
    }
    // One copy per render: 6 threads times 10 frames is 60.
    EXPECT_EQ(host.faults().count("copy"), kThreads * kFramesEach);
}

VELLORA_FOR_BOTH_MODULES(HostRender);

}  // namespace

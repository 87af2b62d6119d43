// A render that fails stops the sequence and is reported with the effect's code.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "headless/host.h"
#include "headless/layer_masks.h"
#include "headless/mask_outline.h"
#include "test_images.h"
#include "tool_process.h"
#include "tools/frame_sequence.h"

namespace {

TEST(FrameSequence, AFailingRenderStopsTheSequenceWithItsCode) {
    vellora_cli_tests::TempDir dir;
    headless::Host host(VELLORA_MODULE_WINPATHS);
    ASSERT_EQ(host.start(), PF_Err_NONE);
    headless::World input(32, 24, false);
    input.fillPattern(7);
    headless::RenderRequest request;
    std::vector<headless::LayerMask> masks;
    masks.push_back(headless::LayerMask{headless::AnimatedMask(headless::circleOutline(16, 12, 8)), {}});
    request.masks = std::make_shared<const headless::LayerMasks>(std::move(masks));

    vellora_render::FrameJob job;
    job.request = &request;
    job.input = &input;
    job.frames = {0, 1, 2, 3};
    job.outputFor = [&dir](long long frame) { return dir.file("f" + std::to_string(frame) + ".png"); };
    // Every render asks the host for one copy of the input: the second frame's copy fails.
    host.faults().failOn("copy", 2, PF_Err_OUT_OF_MEMORY);
    const vellora_render::FrameFailure failure = vellora_render::renderFrames(host, job);

    EXPECT_TRUE(failure.failed);
    EXPECT_EQ(failure.frame, 1);
    EXPECT_EQ(failure.code, PF_Err_OUT_OF_MEMORY);
    EXPECT_NE(failure.message.find("frame 1: the effect returned error 4 (PF_Err_OUT_OF_MEMORY"), std::string::npos)
        << failure.message;
    vellora_cli_tests::Image image;
    EXPECT_TRUE(vellora_cli_tests::readImage(dir.file("f0.png"), &image));
    for (const char *later : {"f1.png", "f2.png", "f3.png"})
        EXPECT_FALSE(vellora_cli_tests::readImage(dir.file(later), &image)) << later << " written after the failure";
}

TEST(FrameSequence, AFileThatCannotBeWrittenIsAFailureWithoutACode) {
    headless::Host host(VELLORA_MODULE_MACPATHS);
    ASSERT_EQ(host.start(), PF_Err_NONE);
    headless::World input(8, 8, true);
    headless::RenderRequest request;
    vellora_render::FrameJob job;
    job.request = &request;
    job.input = &input;
    job.frames = {0, 1, 2};
    job.threads = 2;
    job.outputFor = [](long long) { return std::string("/nonexistent/dir/out.png"); };
    const vellora_render::FrameFailure failure = vellora_render::renderFrames(host, job);
    EXPECT_TRUE(failure.failed);
    EXPECT_EQ(failure.code, PF_Err_NONE);
    EXPECT_NE(failure.message.find("cannot write /nonexistent/dir/out.png"), std::string::npos) << failure.message;
}

}  // namespace

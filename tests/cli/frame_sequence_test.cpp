// A render that fails stops the sequence and is reported with the effect's code; a frame is written
// while the next one renders.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include <sys/stat.h>

#include "headless/host.h"
#include "headless/layer_masks.h"
#include "headless/raster/mask_outline.h"
#include "test_images.h"
#include "tool_process.h"
#include "renderer/cli/frame_sequence.h"

namespace {

// The failing frame follows from two ways of counting: copies count from one and frames from zero,
// so with one copy to a render the second copy belongs to frame 1. Frame 0 is therefore the last
// good frame, and frames 2 and 3 must never reach the disk.
TEST(FrameSequence, AFailingRenderStopsTheSequenceWithItsCode) {
    vellora_cli_tests::TempDir dir;
    headless::Host host(VELLORA_MODULE_WINPATHS);
    ASSERT_EQ(host.start(), PF_Err_NONE);
    headless::World input(32, 24, false);
    input.fillPattern(7);
    headless::RenderRequest request;
    std::vector<headless::LayerMask> masks;
    masks.push_back(headless::LayerMask{headless::AnimatedMask(headless::circleOutline(16, 12, 8)), {}});
    // The list is moved into a shared const object, so masks holds nothing of use after this line.
    // The request keeps its own share of the list.
    request.masks = std::make_shared<const headless::LayerMasks>(std::move(masks));

    vellora_render::FrameJob job;
    // The job holds plain pointers to the request and the input, so both must outlive the
    // renderFrames call.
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
    // Frame 0 had rendered before the failure, so its file must still be complete and readable
    // when the call returns.
    vellora_cli_tests::Image image;
    EXPECT_TRUE(vellora_cli_tests::readImage(dir.file("f0.png"), &image));
    for (const char *later : {"f1.png", "f2.png", "f3.png"})
        EXPECT_FALSE(vellora_cli_tests::readImage(dir.file(later), &image)) << later << " written after the failure";
}

// Frame 0 goes to a pipe nobody reads yet, so its write cannot finish: the sequence must render frame
// 1 meanwhile. Each render asks the host for one copy of the input, so the copies count the renders.
TEST(FrameSequence, AFrameIsWrittenWhileTheNextRenders) {
    vellora_cli_tests::TempDir dir;
    headless::Host host(VELLORA_MODULE_WINPATHS);
    ASSERT_EQ(host.start(), PF_Err_NONE);
    headless::World input(32, 24, false);
    input.fillPattern(3);
    headless::RenderRequest request;
    vellora_render::FrameJob job;
    job.request = &request;
    job.input = &input;
    job.frames = {0, 1};
    job.outputFor = [&dir](long long frame) { return dir.file("f" + std::to_string(frame) + ".png"); };
    // The pipe must exist before the sequence starts. Otherwise the writer would create an
    // ordinary file at that path, and nothing would hold frame 0 back.
    ASSERT_EQ(::mkfifo(dir.file("f0.png").c_str(), 0600), 0);

    // The sequence's thread assigns this and the test reads it only after join, so it needs no
    // lock.
    vellora_render::FrameFailure failure;
    // From here to the join no ASSERT may be used: it would return from the test with the thread
    // still joinable, and destroying such a thread ends the whole process.
    std::thread sequence([&] { failure = vellora_render::renderFrames(host, job); });
    // A sequence that waits for each write before the next render would stay at one copy. The
    // deadline turns that into a failed count instead of an endless loop.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (host.faults().count("copy") < 2 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // The count is taken before the pipe is opened for reading. Once a reader is there frame 0 can
    // finish, and two copies would no longer prove that the work overlapped.
    const long rendersWhileFrame0Waits = host.faults().count("copy");
    std::ostringstream frame0;
    // Reads until the writer closes its end. This has to come before the join, which would
    // otherwise wait for a write that has no reader.
    frame0 << std::ifstream(dir.file("f0.png"), std::ios::binary).rdbuf();  // lets the write finish
    sequence.join();

    EXPECT_EQ(rendersWhileFrame0Waits, 2);
    EXPECT_FALSE(failure.failed) << failure.message;
    // A pipe gives its bytes only once, so they are kept in an ordinary file that readImage can
    // open.
    std::ofstream(dir.file("frame0.png"), std::ios::binary) << frame0.str();
    vellora_cli_tests::Image image;
    ASSERT_TRUE(vellora_cli_tests::readImage(dir.file("frame0.png"), &image));
    EXPECT_EQ(image.width, 32);
    EXPECT_TRUE(vellora_cli_tests::readImage(dir.file("f1.png"), &image));
}

// The code stays PF_Err_NONE when the effect itself did nothing wrong, so a caller has to test
// failed and not the code to learn whether the sequence succeeded.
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
    // All frames share one path in a missing folder, so the message is the same whichever write
    // fails first. The frame number is left unchecked.
    job.outputFor = [](long long) { return std::string("/nonexistent/dir/out.png"); };
    const vellora_render::FrameFailure failure = vellora_render::renderFrames(host, job);
    EXPECT_TRUE(failure.failed);
    EXPECT_EQ(failure.code, PF_Err_NONE);
    EXPECT_NE(failure.message.find("cannot write /nonexistent/dir/out.png"), std::string::npos) << failure.message;
}

}  // namespace

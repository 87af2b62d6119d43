// A long frame stopped by the user: the effect ends the frame at its next check instead of running
// on, and the process ends as the signal says, leaving no file behind.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>

#include "test_images.h"
#include "tool_process.h"

namespace {

namespace fs = std::filesystem;
using vellora_cli_tests::TempDir;
using vellora_cli_tests::ToolResult;

// The renderer gives frames underway this long to stop before it ends anyway.
constexpr double kRendererPatienceSeconds = 2.0;

TEST(FrameStop, ASignalEndsALongFrameAtTheEffectsNextCheck) {
    TempDir inputs;
    // Frost 100 over most of a large layer: several seconds of one frame.
    ASSERT_TRUE(vellora_cli_tests::writeImage(inputs.file("in.png"), vellora_cli_tests::patternImage(4000, 3000, 4, 8)));
    for (int sig : {SIGTERM, SIGINT}) {
        TempDir dir;
        vellora_cli_tests::RunningTool tool({"--mask", "ellipse:2000,1500,1900,1400", "--set", "Frost=100",
                                             inputs.file("in.png"), dir.file("out.png")});
        std::this_thread::sleep_for(std::chrono::milliseconds(800));  // the input read, the frame begun
        const auto sent = std::chrono::steady_clock::now();
        tool.signal(sig);
        const ToolResult r = tool.wait();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - sent).count();
        EXPECT_FALSE(r.exited);
        EXPECT_EQ(r.signal, sig) << "the signal takes its default course";
        // A frame that ran on would keep the renderer for its whole patience.
        EXPECT_LT(seconds, kRendererPatienceSeconds) << "signal " << sig;
        EXPECT_TRUE(fs::is_empty(dir.path())) << "no frame and no temporary file";
    }
}

}  // namespace

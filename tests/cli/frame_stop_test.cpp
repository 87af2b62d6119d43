// A long frame stopped by the user: the effect ends the frame at its next check instead of running
// on, and the process ends as the signal says, leaving no temporary file behind.
#include <gtest/gtest.h>

#include <algorithm>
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

// Seconds until path exists (the run's first frame written), or a negative number after a minute.
double secondsUntilExists(const std::string &path) {
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (fs::exists(path)) return seconds;
        if (seconds > 60) return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

bool holdsTemporaryFile(const std::string &dir) {
    for (const auto &entry : fs::directory_iterator(dir)) {
        if (entry.path().filename().string().find(".vellora-tmp") != std::string::npos) return true;
    }
    return false;
}

// A sequence of long frames, one at a time: once frame 0's file is there, frame 1 is underway (it
// began when frame 0's render ended, before its writing). Stopped then, it must end far sooner than
// it would running on: within a quarter of the time frame 0 took from the start, however fast or
// slow this machine renders.
TEST(FrameStop, ASignalEndsALongFrameAtTheEffectsNextCheck) {
    TempDir inputs;
    // Frost 100 over most of a large layer at 16 bits: the frame is most of the first file's time.
    ASSERT_TRUE(vellora_cli_tests::writeImage(inputs.file("in.png"), vellora_cli_tests::patternImage(4000, 3000, 4, 8)));
    for (int sig : {SIGTERM, SIGINT}) {
        TempDir dir;
        vellora_cli_tests::RunningTool tool({"--mask", "ellipse:2000,1500,1900,1400", "--set", "Frost=100", "--depth",
                                             "16", "--frames", "0-9", "--jobs", "1", inputs.file("in.png"),
                                             dir.file("out_%04d.png")});
        const double firstFile = secondsUntilExists(dir.file("out_0000.png"));
        ASSERT_GT(firstFile, 0) << "frame 0 was never written";
        const auto sent = std::chrono::steady_clock::now();
        tool.signal(sig);
        const ToolResult r = tool.wait();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - sent).count();
        EXPECT_FALSE(r.exited);
        EXPECT_EQ(r.signal, sig) << "the signal takes its default course";
        // A frame that ran on would keep the renderer for the rest of it, or its whole patience.
        EXPECT_LT(seconds, std::min(firstFile / 4, kRendererPatienceSeconds))
            << "signal " << sig << ", frame 0 written after " << firstFile << " s";
        EXPECT_FALSE(holdsTemporaryFile(dir.path())) << "no temporary file left";
        EXPECT_FALSE(fs::exists(dir.file("out_0001.png"))) << "the stopped frame is not written";
    }
}

}  // namespace

// Frames at once follow the memory: the plan, the system's figure it starts from, and the estimate
// held against what a real render takes.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <sys/sysinfo.h>

#include "test_images.h"
#include "tool_process.h"
#include "renderer/cli/available_memory.h"
#include "renderer/cli/frame_memory.h"

namespace {

using vellora_cli_tests::runTool;
using vellora_cli_tests::TempDir;
using vellora_cli_tests::ToolResult;
using vellora_render::MemoryRoom;
using vellora_render::planFrames;
using vellora_render::renderBytes;

// Memory in which exactly n of the frames fit, with the share the plan keeps back.
MemoryRoom roomFor(int n, long long frames, long long w, long long h, bool deep) {
    return {static_cast<unsigned long long>(static_cast<double>(renderBytes(n, frames, w, h, deep)) /
                                            vellora_render::kUsableShare) +
                1,
            "MemAvailable"};
}

TEST(FrameMemory, PlanRunsAsManyFramesAsFit) {
    struct Case {
        const char *label;
        int jobs;
        long long frames, w, h;
        bool deep;
        std::optional<MemoryRoom> available;
        int expected;
        std::vector<std::string> says;  // empty: no note
    };
    const long long w = 4096, h = 4096;
    const std::vector<Case> cases = {
        {"memory unknown", 4, 100, w, h, false, std::nullopt, 4, {}},
        {"room for all", 4, 100, w, h, true, roomFor(4, 100, w, h, true), 4, {}},
        {"jobs beyond the frames", 8, 3, w, h, false, std::nullopt, 3, {}},
        {"room for three of four", 4, 100, w, h, false, roomFor(3, 100, w, h, false), 3,
         {"--jobs 4: 4 frames of 4096 x 4096 at 8 bits at once need about ", "rendering 3 frames at once"}},
        {"room for one", 4, 100, w, h, true, roomFor(1, 100, w, h, true), 1,
         {"at 16 bits at once need about", "rendering 1 frame at once"}},
        // Two frames on two threads are never written while another renders: they fit where two
        // threads of a longer sequence would not.
        {"as many frames as jobs", 8, 2, w, h, false, roomFor(2, 2, w, h, false), 2, {}},
        {"not even one", 4, 100, 65536, 4096, true, MemoryRoom{1ULL << 30, "the cgroup's memory limit"}, 1,
         {"rendering 1 frame of 65536 x 4096 at 16 bits needs about",
          "1.0 GiB is available (the cgroup's memory limit): the system may stop the render"}},
    };
    for (const Case &c : cases) {
        const vellora_render::FramePlan plan = planFrames(c.jobs, c.frames, c.w, c.h, c.deep, c.available);
        EXPECT_EQ(plan.framesAtOnce, c.expected) << c.label;
        if (c.says.empty()) {
            EXPECT_EQ(plan.note, "") << c.label;
        }
        for (const std::string &part : c.says) EXPECT_NE(plan.note.find(part), std::string::npos) << c.label << ": " << plan.note;
    }
    EXPECT_LT(renderBytes(2, 2, w, h, false), renderBytes(2, 3, w, h, false));
}

// Under an address-space limit each frame in flight also takes the stacks of the two threads it
// brings (render and write): on a machine of many processors those reserve more than a small
// frame's buffers. Memory the system counts by touched pages leaves them out.
TEST(FrameMemory, StacksCountOnlyAgainstTheAddressSpace) {
    const long long frames = 100, w = 1024, h = 1024;
    const unsigned long long stack = 32ULL << 20;  // ulimit -s 32768
    const unsigned long long twoWithStacks = renderBytes(2, frames, w, h, false) + 2 * 2 * stack;
    const auto room = [&](const char *limitedBy, unsigned long long perThread) {
        return MemoryRoom{static_cast<unsigned long long>(static_cast<double>(twoWithStacks) /
                                                          vellora_render::kUsableShare) + 1,
                          limitedBy, perThread};
    };
    EXPECT_EQ(planFrames(8, frames, w, h, false, room("the address-space limit, ulimit -v", stack)).framesAtOnce, 2);
    EXPECT_GT(planFrames(8, frames, w, h, false, room("MemAvailable", 0)).framesAtOnce, 2);
    const vellora_render::FramePlan one =
        planFrames(8, frames, w, h, false, room("the address-space limit, ulimit -v", 64 * stack));
    EXPECT_EQ(one.framesAtOnce, 1);
    EXPECT_NE(one.note.find("the system may stop the render"), std::string::npos) << one.note;
}

TEST(FrameMemory, MemAvailableIsReadFromMeminfo) {
    const std::string meminfo =
        "MemTotal:       24683716 kB\n"
        "MemFree:        21751728 kB\n"
        "MemAvailable:   23891220 kB\n"
        "Buffers:          109304 kB\n";
    EXPECT_EQ(vellora_render::memAvailableIn(meminfo), 23891220ULL * 1024);
    EXPECT_EQ(vellora_render::memAvailableIn("MemTotal: 5 kB\nMemFree: 4 kB\n"), std::nullopt);  // kernels before 3.14
    EXPECT_EQ(vellora_render::memAvailableIn("MemAvailable: 12 MB\n"), std::nullopt);
    EXPECT_EQ(vellora_render::memAvailableIn("MemAvailable: lots kB\n"), std::nullopt);
    EXPECT_EQ(vellora_render::memAvailableIn("MemAvailableX: 12 kB\n"), std::nullopt);
}

TEST(FrameMemory, TheSystemsFigureLiesWithinItsMemory) {
    const std::optional<MemoryRoom> available = vellora_render::availableMemory();
    ASSERT_TRUE(available.has_value()) << "no MemAvailable in /proc/meminfo";
    struct sysinfo info {};
    ASSERT_EQ(sysinfo(&info), 0);
    EXPECT_GT(available->bytes, 0u);
    EXPECT_LE(available->bytes, static_cast<unsigned long long>(info.totalram) * info.mem_unit);
}

// The plan is made from the input's header, before any pixel is read: a PPM header and no pixels
// shows it without a frame ever rendering. 64 frames of 65536 x 1024 pixels need over 170 GiB.
TEST(FrameMemory, TheToolSaysWhenItRunsFewerFramesThanAsked) {
    const long long width = 65536, height = 1024;
    const std::optional<MemoryRoom> available = vellora_render::availableMemory();
    if (available && available->bytes * vellora_render::kUsableShare > renderBytes(64, 64, width, height, false))
        GTEST_SKIP() << "this machine has room for 64 such frames";
    TempDir dir;
    std::ofstream(dir.file("wide.ppm")) << "P6\n65536 1024\n255\n";
    const ToolResult r = runTool({"--frames", "0-63", "--jobs", "64", dir.file("wide.ppm"), dir.file("f_%d.png")});
    EXPECT_EQ(r.status, 1) << r.err;
    const std::size_t note = r.err.find("vellora-render: --jobs 64: 64 frames of 65536 x 1024 at 8 bits at once need about");
    EXPECT_NE(note, std::string::npos) << r.err;
    EXPECT_NE(r.err.find(" is available (", note), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("): rendering ", note), std::string::npos) << r.err;
    EXPECT_LT(note, r.err.find("cannot read")) << r.err;
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

// The estimate holds against a real render: the tool's peak stays within it, beyond the few MiB the
// process takes before it reads a pixel. This is where a change to the effect's buffers shows that
// the estimate must follow.
TEST(FrameMemory, EstimateCoversWhatARenderTakes) {
    if (kSanitized) GTEST_SKIP() << "the sanitizers' own memory hides the render's";
    constexpr unsigned long long kProcessBytes = 32ULL << 20;  // libraries, the module, the host: about 6 MiB
    TempDir dir;
    const int side = 2048;
    for (int bits : {8, 16}) {
        ASSERT_TRUE(vellora_cli_tests::writeImage(dir.file("in.png"), vellora_cli_tests::noiseImage(side, side, 3, bits)));
        // Three frames on two threads: two render at once, and one is written while another renders.
        const ToolResult r = runTool({"--mask", "rect:0,0,2048,2048", "--frames", "0-2", "--jobs", "2",
                                      dir.file("in.png"), dir.file("out_%d.png")});
        ASSERT_EQ(r.status, 0) << r.err;
        const unsigned long long peak = static_cast<unsigned long long>(r.peakKiB) * 1024;
        const unsigned long long estimate = renderBytes(2, 3, side, side, bits == 16);
        EXPECT_LE(peak, estimate + kProcessBytes) << bits << " bits";
        EXPECT_GT(peak, estimate / 2) << bits << " bits: the estimate is far above the real need";
    }
}

}  // namespace

// Outputs that cannot be written whole: a full disk fails the run with the file named and leaves
// nothing under its name, and a run stopped midway leaves only whole frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "test_images.h"
#include "tool_process.h"

namespace {

using vellora_cli_tests::Image;
using vellora_cli_tests::readImage;
using vellora_cli_tests::runTool;
using vellora_cli_tests::TempDir;
using vellora_cli_tests::ToolResult;

namespace fs = std::filesystem;

constexpr int kFailure = 1;
const char kNoSpace[] = "No space left on device";

std::vector<std::string> entries(const std::string &dir) {
    std::vector<std::string> names;
    for (const fs::directory_entry &e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

bool isCharacterDevice(const std::string &path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISCHR(st.st_mode);
}

// An input larger, in any format, than the 100 KiB file system below.
std::string writeNoiseInput(const TempDir &dir) {
    const std::string path = dir.file("noise.png");
    EXPECT_TRUE(vellora_cli_tests::writeImage(path, vellora_cli_tests::noiseImage(200, 200, 4, 8)));
    return path;
}

struct Destination {
    const char *label;
    const char *output;  // the file name of OUTPUT, or of the matte when matte is set
    bool matte;
    std::vector<std::string> extra;
};

const std::vector<Destination> kDestinations = {
    {"8-bit PNG", "out.png", false, {}},
    {"16-bit PNG", "out.png", false, {"--depth", "16"}},
    {"TIFF", "out.tif", false, {}},
    {"OpenEXR", "out.exr", false, {}},
    {"matte", "matte.png", true, {"--mask", "rect:10,10,150,150"}},
};

// The destination's arguments, with the failing file at failing and any other output in spare.
std::vector<std::string> argsFor(const Destination &d, const std::string &input, const std::string &failing,
                                 const std::string &spare) {
    std::vector<std::string> args = d.extra;
    if (d.matte) args.insert(args.end(), {"--write-matte", failing, input, spare + "/out.png"});
    else args.insert(args.end(), {input, failing});
    return args;
}

// /dev/full takes no byte: every write fails, as on a full disk. The link carries the extension
// that chooses the format; the device itself is written in place and stays a device.
TEST(OutputFailure, AFullDeviceFailsTheRunAndNamesTheFile) {
    ASSERT_TRUE(isCharacterDevice("/dev/full"));
    TempDir inputs;
    const std::string input = writeNoiseInput(inputs);
    for (const Destination &d : kDestinations) {
        TempDir dir, spare;
        const std::string link = dir.file(d.output);
        ASSERT_EQ(::symlink("/dev/full", link.c_str()), 0);
        const ToolResult r = runTool(argsFor(d, input, link, spare.path()));
        EXPECT_TRUE(r.exited) << d.label;
        EXPECT_EQ(r.status, kFailure) << d.label << "\n" << r.err;
        EXPECT_NE(r.err.find("cannot write " + link + ": " + kNoSpace), std::string::npos) << d.label << "\n" << r.err;
        EXPECT_TRUE(fs::is_symlink(link)) << d.label;
        EXPECT_EQ(entries(dir.path()), std::vector<std::string>{d.output}) << d.label;
        ASSERT_TRUE(isCharacterDevice("/dev/full")) << d.label;
        // A frame is written with its matte or not at all.
        EXPECT_EQ(entries(spare.path()), std::vector<std::string>{}) << d.label;
    }
}

// A real small file system, as a user with a nearly full disk meets it: mounted in a mount namespace
// of its own, which needs root (or the capability); skipped where that is not allowed. The script
// copies whatever the run left there out, for the test to see.
class SmallFileSystem : public ::testing::Test {
protected:
    static constexpr int kCannotMount = 97;

    // Runs the tool with a 100 KiB tmpfs at mount(), first filled with fillBytes; what is left
    // there afterwards is copied to seen().
    ToolResult run(const std::vector<std::string> &args, long fillBytes) {
        static const char script[] =
            "mount -t tmpfs -o size=100k vellora-test \"$1\" || exit 97\n"
            "if [ \"$3\" -gt 0 ]; then head -c \"$3\" /dev/zero > \"$1/filler\"; fi\n"
            "shift 3\n"
            "\"$@\"; status=$?\n"
            "cp -a \"$mnt\"/. \"$seen\"/\n"
            "exit $status\n";
        std::vector<std::string> argv = {"/usr/bin/unshare", "--mount", "--propagation", "private", "/bin/sh", "-c",
                                         std::string("mnt=$1; seen=$2; ") + script, "sh", mount(), seen(),
                                         std::to_string(fillBytes), VELLORA_RENDER_TOOL};
        argv.insert(argv.end(), args.begin(), args.end());
        return vellora_cli_tests::runProgram(argv);
    }
    void SetUp() override {
        if (::geteuid() != 0 || !fs::exists("/usr/bin/unshare")) GTEST_SKIP() << "needs root and unshare to mount";
        // Inside a chroot whose root is no mount point a namespace with private mounts cannot be
        // made at all ("cannot change root filesystem propagation").
        const ToolResult probe =
            vellora_cli_tests::runProgram({"/usr/bin/unshare", "--mount", "--propagation", "private", "/bin/true"});
        if (probe.status != 0) GTEST_SKIP() << "no mount namespace of its own here: " << probe.err;
        fs::create_directory(mount());
        fs::create_directory(seen());
    }
    std::string mount() const { return dir_.file("mnt"); }
    std::string seen() const { return dir_.file("seen"); }

    TempDir dir_;
};

TEST_F(SmallFileSystem, AFileThatDoesNotFitFailsTheRunAndLeavesNothing) {
    TempDir inputs, spare;
    const std::string input = writeNoiseInput(inputs);
    for (const Destination &d : kDestinations) {
        fs::remove_all(seen());
        fs::create_directory(seen());
        const std::string failing = mount() + "/" + d.output;
        // The matte is small: the file system is filled up first.
        const ToolResult r = run(argsFor(d, input, failing, spare.path()), d.matte ? 100 * 1024 : 0);
        if (r.status == kCannotMount) GTEST_SKIP() << "tmpfs cannot be mounted here: " << r.err;
        EXPECT_EQ(r.status, kFailure) << d.label << "\n" << r.err;
        EXPECT_NE(r.err.find("cannot write " + failing + ": " + kNoSpace), std::string::npos) << d.label << "\n"
                                                                                               << r.err;
        EXPECT_EQ(entries(seen()), d.matte ? std::vector<std::string>{"filler"} : std::vector<std::string>{})
            << d.label;
    }
}

TEST_F(SmallFileSystem, AFileThatFitsIsWrittenWhole) {
    TempDir inputs;
    const Image input = vellora_cli_tests::patternImage(24, 16, 4, 8);
    ASSERT_TRUE(vellora_cli_tests::writeImage(inputs.file("in.png"), input));
    const ToolResult r = run({"--set", "Glass Shape Path=0", inputs.file("in.png"), mount() + "/out.png"}, 0);
    if (r.status == kCannotMount) GTEST_SKIP() << "tmpfs cannot be mounted here: " << r.err;
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(entries(seen()), std::vector<std::string>{"out.png"});
    Image written;
    ASSERT_TRUE(readImage(seen() + "/out.png", &written));
    EXPECT_EQ(written.samples, input.samples);
}

// A long sequence stopped while frames are being written: every frame file there is whole. Caught
// signals also take the temporary files with them; a kill cannot be caught, and leaves them.
TEST(OutputFailure, ASequenceStoppedMidwayLeavesOnlyWholeFrames) {
    struct Stop {
        const char *label;
        int signal;
        bool temporariesRemoved;
    };
    const Stop stops[] = {{"SIGTERM", SIGTERM, true}, {"SIGINT", SIGINT, true}, {"SIGKILL", SIGKILL, false}};
    TempDir inputs;
    const Image input = vellora_cli_tests::patternImage(64, 48, 4, 8);
    ASSERT_TRUE(vellora_cli_tests::writeImage(inputs.file("in.png"), input));
    for (const Stop &stop : stops) {
        TempDir dir;
        vellora_cli_tests::RunningTool tool({"--mask", "rect:8,8,40,30", "--frames", "0-100000", "--jobs", "4",
                                             inputs.file("in.png"), dir.file("f_%06d.png")});
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        while (entries(dir.path()).size() < 40 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        tool.signal(stop.signal);
        const ToolResult r = tool.wait();
        EXPECT_EQ(r.signal, stop.signal) << stop.label << ": the signal takes its default course";

        long frames = 0, temporaries = 0;
        for (const std::string &name : entries(dir.path())) {
            if (name.find(".vellora-tmp-") != std::string::npos) {
                EXPECT_EQ(name[0], '.') << name;
                ++temporaries;
                continue;
            }
            Image frame;
            ASSERT_GT(fs::file_size(dir.file(name)), 0u) << stop.label << ": " << name << " is empty";
            ASSERT_TRUE(readImage(dir.file(name), &frame)) << stop.label << ": " << name << " does not decode";
            EXPECT_EQ(frame.width * frame.height * frame.channels, 64 * 48 * 4) << name;
            ++frames;
        }
        EXPECT_GE(frames, 30) << stop.label;
        if (stop.temporariesRemoved) {
            EXPECT_EQ(temporaries, 0) << stop.label;
        }
    }
}

}  // namespace

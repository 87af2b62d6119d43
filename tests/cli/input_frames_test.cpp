// Footage on disk: which frames INPUT's pattern finds, and a missing one named before anything
// renders.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "renderer/cli/input_frames.h"
#include "renderer/cli/usage_error.h"
#include "renderer/imagefiles/input_error.h"
#include "tool_process.h"

namespace {

using vellora_render::FramePattern;
using vellora_render::InputError;
using vellora_render::inputFrames;

class InputFrames : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char *name : {"in.0001.png", "in.0002.png", "in.0003.png", "in.0005.png",
                                 // Names the pattern does not write, whatever number they hold.
                                 "in.12.png", "in.00009.png", "in.0009.png.bak", "other.0009.png", "in.0o09.png"})
            touch(name);
        std::filesystem::create_directory(dir_.file("in.0010.png"));  // a folder is no frame
    }
    void touch(const std::string &name) { std::ofstream(dir_.file(name)) << "x"; }
    std::string pattern() const { return dir_.file("in.####.png"); }

    std::string refusal(const std::string &pattern, const std::vector<long long> &listed) {
        try {
            inputFrames(FramePattern(pattern), listed);
        } catch (const InputError &e) {
            return e.what();
        }
        return "accepted";
    }

    vellora_cli_tests::TempDir dir_;
};

TEST_F(InputFrames, AGapInTheFramesFoundIsNamed) {
    EXPECT_EQ(refusal(pattern(), {}), "input frame 4 is missing: " + dir_.file("in.0004.png") + " is not a file");
    touch("in.0004.png");
    EXPECT_EQ(inputFrames(FramePattern(pattern()), {}), (std::vector<long long>{1, 2, 3, 4, 5}));
}

TEST_F(InputFrames, ListedFramesMustAllBeThere) {
    EXPECT_EQ(inputFrames(FramePattern(pattern()), {2, 5}), (std::vector<long long>{2, 5}));
    EXPECT_EQ(refusal(pattern(), {0, 1, 4, 6, 7, 10}),
              "input frame 0 is missing: " + dir_.file("in.0000.png") + " is not a file (and 4 more frames up to 10)");
    // Another writing of the number finds other files.
    EXPECT_EQ(inputFrames(FramePattern(dir_.file("in.%d.png")), {}), (std::vector<long long>{12}));
}

TEST_F(InputFrames, NothingFoundOrNoFolderToLookIn) {
    EXPECT_EQ(refusal(dir_.file("none.####.png"), {}),
              "no input frames found: no file matches " + dir_.file("none.####.png"));
    EXPECT_NE(refusal(dir_.file("absent/in.####.png"), {}).find("cannot list the folder"), std::string::npos);
    // Frames in folders of their own can be rendered, but not searched for.
    EXPECT_THROW(inputFrames(FramePattern(dir_.file("f####/in.png")), {}), vellora_render::UsageError);
    std::filesystem::create_directory(dir_.file("f0003"));
    touch("f0003/in.png");
    EXPECT_EQ(inputFrames(FramePattern(dir_.file("f####/in.png")), {3}), (std::vector<long long>{3}));
}

}  // namespace

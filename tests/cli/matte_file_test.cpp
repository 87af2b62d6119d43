// --write-matte names a file of its own: never INPUT or a file of its frames, never OUTPUT or the
// file of a frame being rendered, by whatever name (a link, "..", a second hard link), and never "-".
// Each refusal is a usage error before anything is written, and the file named keeps its bytes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "test_images.h"
#include "tool_process.h"
#include "renderer/cli/frame_pattern.h"
#include "renderer/cli/same_file.h"

namespace {

using vellora_cli_tests::runTool;
using vellora_cli_tests::TempDir;
using vellora_cli_tests::ToolResult;

constexpr int kUsage = 2;

std::string bytesOf(const std::string &path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

class MatteFile : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char *folder : {"seq", "out", "sub", "frames/0", "frames/1"})
            std::filesystem::create_directories(file(folder));
        const vellora_cli_tests::Image picture = vellora_cli_tests::patternImage(24, 16, 4, 8);
        ASSERT_TRUE(vellora_cli_tests::writeImage(file("in.png"), picture));
        for (int f = 0; f < 4; ++f)
            ASSERT_TRUE(vellora_cli_tests::writeImage(file("seq/in_000" + std::to_string(f) + ".png"), picture));
        ASSERT_EQ(::symlink("in.png", file("in_alias.png").c_str()), 0);
        ASSERT_EQ(::link(file("in.png").c_str(), file("in_hard.png").c_str()), 0);
        ASSERT_EQ(::symlink("seq", file("seq_alias").c_str()), 0);
        // A frame's file that is a link to the matte's, and one that is the matte's second hard link.
        std::ofstream(file("earlier_matte.png")) << "an earlier matte";
        ASSERT_EQ(::symlink("../elsewhere.png", file("out/o_0001.png").c_str()), 0);
        ASSERT_EQ(::link(file("earlier_matte.png").c_str(), file("out/o_0002.png").c_str()), 0);
    }
    std::string file(const std::string &name) const { return dir_.file(name); }

    TempDir dir_;
};

TEST_F(MatteFile, NamingInputOrAFrameIsAUsageError) {
    const std::vector<std::string> mask = {"--mask", "rect:1,1,5,5"};
    const std::string in = file("in.png"), seq = file("seq/in_%04d.png"), out = file("out/o_%04d.png");
    const struct {
        const char *label;
        std::string matte;  // also the file that must keep its bytes
        std::vector<std::string> args;
        std::string says;
    } cases[] = {
        {"INPUT", in, {in, file("o.png")}, "names INPUT"},
        {"INPUT through a link", file("in_alias.png"), {in, file("o.png")}, "names INPUT"},
        {"INPUT through ..", file("sub/../in.png"), {in, file("o.png")}, "names INPUT"},
        {"INPUT's second hard link", file("in_hard.png"), {in, file("o.png")}, "names INPUT"},
        {"a frame of the footage", file("seq/in_0003.png"), {seq, out}, "names input frame 3 (" + file("seq/in_0003.png")},
        {"a frame of the footage this render does not read", file("seq/in_0003.png"), {"--frames", "0-1", seq, out},
         "names input frame 3"},
        {"a frame of the footage through a linked folder", file("seq_alias/in_0002.png"), {seq, out},
         "names input frame 2"},
        {"a frame of the footage written with #", file("seq/./in_0001.png"), {file("seq/in_####.png"), out},
         "names input frame 1"},
        {"OUTPUT", file("o.png"), {in, file("o.png")}, "names OUTPUT"},
        {"a frame's file through ..", file("sub/../out/o_0003.png"), {"--frames", "0-3", in, out},
         "names the file of frame 3"},
        {"a frame's file that links to it", file("elsewhere.png"), {"--frames", "0-3", in, out},
         "names the file of frame 1"},
        {"a frame's file that is its second hard link", file("earlier_matte.png"), {"--frames", "0-3", in, out},
         "names the file of frame 2"},
        {"a frame's file, the number in a folder's name", file("frames/1/f.png"), {"--frames", "0-1", in,
         file("frames/%d/f.png")}, "names the file of frame 1"},
    };
    for (const auto &c : cases) {
        std::ofstream(file("elsewhere.png")) << "the target of a frame's link";
        const std::string before = bytesOf(c.matte);
        const ToolResult r = runTool(vellora_cli_tests::join(mask, vellora_cli_tests::join({"--write-matte", c.matte}, c.args)));
        EXPECT_EQ(r.status, kUsage) << c.label << "\n" << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << c.label << ": " << r.err;
        EXPECT_NE(r.err.find("give the matte a file of its own"), std::string::npos) << c.label << ": " << r.err;
        EXPECT_EQ(bytesOf(c.matte), before) << c.label << ": the file was written";
    }
}

TEST_F(MatteFile, StandardOutputIsRefusedBeforeRendering) {
    const ToolResult r = runTool({"--mask", "rect:1,1,5,5", "--write-matte", "-", file("in.png"), file("o.png")});
    EXPECT_EQ(r.status, kUsage) << r.err;
    EXPECT_NE(r.err.find("--write-matte -: the matte is written to a file"), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(file("o.png"))) << "the frame was rendered before the refusal";
}

// Names near a frame's that are no frame's file of this render are the matte's to take.
TEST_F(MatteFile, ANameNoFrameHasIsWritten) {
    const std::string seq = file("seq/in_%04d.png"), out = file("out/o_%04d.png");
    const struct {
        const char *label;
        std::string matte;
        std::vector<std::string> args;
    } cases[] = {
        {"beside the footage, another width of number", file("seq/in_3.png"), {"--frames", "0-1", seq, out}},
        {"an output frame outside the frames listed", file("out/o_0007.png"), {"--frames", "0", seq, out}},
        {"a folder beside the frame's", file("sub/o_0000.png"), {"--frames", "0", seq, out}},
    };
    for (const auto &c : cases) {
        const ToolResult r = runTool(vellora_cli_tests::join({"--mask", "rect:1,1,5,5", "--write-matte", c.matte}, c.args));
        EXPECT_EQ(r.status, 0) << c.label << "\n" << r.err;
        vellora_cli_tests::Image matte;
        EXPECT_TRUE(vellora_cli_tests::readImage(c.matte, &matte)) << c.label;
    }
}

// The check reads the matte's name against the pattern and looks at the folder's entries, never at
// each frame: a million frames listed ask about no more frames than the folder holds files.
TEST_F(MatteFile, TheCheckLooksAtTheFolderNotAtEachFrame) {
    const vellora_render::FramePattern pattern(file("seq/in_%04d.png"));
    long long asked = 0;
    const auto listed = [&asked](long long frame) {
        ++asked;
        return frame < 1'000'000;
    };
    EXPECT_EQ(vellora_render::frameOfSameFile(file("m.png"), pattern, listed), std::nullopt);
    EXPECT_LE(asked, 4);  // the four files in seq/
    asked = 0;
    EXPECT_EQ(vellora_render::frameOfSameFile(file("seq/in_0002.png"), pattern, listed), 2);
    EXPECT_EQ(asked, 1);
}

}  // namespace

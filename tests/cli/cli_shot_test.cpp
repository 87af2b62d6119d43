// A shot through the tool: footage in, keyed controls reaching the effect, progress in a log, and
// the presets shipped in examples/.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "test_images.h"
#include "tool_process.h"

namespace {

using vellora_cli_tests::Image;
using vellora_cli_tests::kPassThrough;
using vellora_cli_tests::join;
using vellora_cli_tests::readImage;
using vellora_cli_tests::runTool;
using vellora_cli_tests::TempDir;
using vellora_cli_tests::ToolResult;
using vellora_cli_tests::writeImage;

// A picture of its own for every frame of the footage.
Image footageFrame(int width, int height, int frame) {
    Image image = vellora_cli_tests::patternImage(width, height, 4, 8);
    // Shifts every sample, alpha too, by 37 per frame and wraps at 256: in frame 3 a 200 becomes
    // (200 + 111) % 256 = 55. As 37 is odd, two frames less than 256 apart never get the same
    // shift, so a mixed-up input is noticed.
    for (unsigned &v : image.samples) v = (v + 37u * static_cast<unsigned>(frame)) % 256u;
    return image;
}

// Pads the frame with zeros to four digits, as #### and %04d do in the tool's patterns: ("in.", 3,
// ".png") gives in.0003.png.
std::string numbered(const std::string &prefix, long long frame, const char *suffix) {
    char digits[32];
    std::snprintf(digits, sizeof digits, "%04lld", frame);
    return prefix + digits + suffix;
}

// Each test gets its own folder, and the helpers take names relative to it. image() only records a
// failed read and returns what it has, so the comparison after it still runs.
class CliShot : public ::testing::Test {
protected:
    std::string file(const std::string &name) const { return dir_.file(name); }
    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // the tool starts.
    void writeText(const std::string &name, const std::string &text) const { std::ofstream(file(name)) << text; }
    Image image(const std::string &name) const {
        Image i;
        EXPECT_TRUE(readImage(file(name), &i)) << name;
        return i;
    }
    bool exists(const std::string &name) const { return std::filesystem::exists(file(name)); }

    TempDir dir_;
};

// Under the pass-through settings an output equals its input, so each output tells which footage
// frame it was made from.
TEST_F(CliShot, EachOutputFrameIsMadeFromItsOwnInputFrame) {
    // Frame 6 is larger: a finished frame's world is no use to it.
    for (int f = 3; f <= 6; ++f)
        ASSERT_TRUE(writeImage(file(numbered("in.", f, ".png")), footageFrame(f == 6 ? 40 : 32, 24, f)));
    for (const char *jobs : {"1", "3"}) {
        const std::string out = std::string("j") + jobs + "_%03d.png";
        // Without --frames the range comes from the files found, 3 to 6. One job shows plain
        // reading; three show that frames in flight at once do not share an input.
        const ToolResult r = runTool(join(kPassThrough, {"--jobs", jobs, file("in.####.png"), file(out)}));
        ASSERT_EQ(r.status, 0) << r.err;
        for (int f = 3; f <= 6; ++f) {
            char name[32];
            std::snprintf(name, sizeof name, out.c_str(), f);
            const Image output = image(name);
            EXPECT_EQ(output.width, f == 6 ? 40 : 32) << name;
            EXPECT_EQ(output.samples, footageFrame(f == 6 ? 40 : 32, 24, f).samples) << name;
        }
        // Frames 2 and 7 have no footage, so a file for either would mean the range was read
        // wrongly.
        EXPECT_FALSE(exists(std::string("j") + jobs + "_002.png"));
        EXPECT_FALSE(exists(std::string("j") + jobs + "_007.png"));
    }
    // --frames picks from the footage, every second frame here.
    const ToolResult some = runTool(join(kPassThrough, {"--frames", "3-6x2", file("in.%04d.png"), file("s_####.png")}));
    // 3-6x2 means frames 3 and 5: it starts at 3, steps by 2 and stops before 7. The input is
    // given as %04d and the output as ####, the other way round from a printf-only call, so both
    // pattern styles work on either side.
    ASSERT_EQ(some.status, 0) << some.err;
    EXPECT_EQ(image("s_0005.png").samples, footageFrame(32, 24, 5).samples);
    EXPECT_TRUE(exists("s_0003.png"));
    EXPECT_FALSE(exists("s_0004.png"));
    EXPECT_FALSE(exists("s_0006.png"));
}

// Footage is checked as a whole before work begins. Frames 1 and 2 have their inputs, and still no
// output may appear for them.
TEST_F(CliShot, AMissingInputFrameStopsTheShotBeforeAnyFrameRenders) {
    for (int f : {1, 2, 4, 5}) ASSERT_TRUE(writeImage(file(numbered("in.", f, ".png")), footageFrame(16, 12, f)));
    // With no --frames the range is 1 to 5 and only 3 is absent. With 1-2,3-9 the absent ones are
    // 3, 6, 7, 8 and 9: the first is named, the other 4 are counted, and 9 is the last.
    const struct {
        std::vector<std::string> frames;
        std::string says;
    } rows[] = {
        {{}, "input frame 3 is missing: " + file("in.0003.png") + " is not a file"},
        {{"--frames", "1-2,3-9"},
         "input frame 3 is missing: " + file("in.0003.png") + " is not a file (and 4 more frames up to 9)"},
    };
    for (const auto &row : rows) {
        const ToolResult r = runTool(join(row.frames, {"--jobs", "2", file("in.####.png"), file("out.####.png")}));
        // Status 1 is for a run that fails on its files; a bad setting gives 2, as the log test
        // expects.
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_NE(r.err.find(row.says), std::string::npos) << r.err;
        for (int f = 1; f <= 5; ++f) EXPECT_FALSE(exists(numbered("out.", f, ".png"))) << f;
    }
}

// The keyed value of a frame reaches the effect: that frame is the still render at that value.
TEST_F(CliShot, KeyedControlsRenderAsTheirValueAtEachFrame) {
    ASSERT_TRUE(writeImage(file("in.png"), vellora_cli_tests::patternImage(48, 40, 4, 8)));
    writeText("shot.json", R"({
      "controls": {
        "Frost": 0,
        "Glass Color": "#FF0000",
        "Color Opacity": {"keyframes": [{"frame": 0, "value": 0}, {"frame": 4, "value": 100}]},
        "Refraction": {"keyframes": [{"frame": 0, "value": 20, "hold": true}, {"frame": 4, "value": 90}]}
      },
      "masks": ["ellipse:24,20,16,14"]
    })");
    // The keys are placed by frame number, so even at a fractional rate frame 2 must fall exactly
    // halfway between the keys at 0 and 4.
    const ToolResult animated = runTool({"--controls-file", file("shot.json"), "--frames", "0-4", "--fps", "30000/1001",
                                         file("in.png"), file("a_#.png")});
    ASSERT_EQ(animated.status, 0) << animated.err;
    const std::vector<std::string> still = {"--mask", "ellipse:24,20,16,14", "--set", "Frost=0",
                                            "--set",  "Glass Color=#FF0000"};
    // Opacity runs evenly from 0 to 100 over four frames, so frame 2 is 50 and frame 3 is 75.
    // Refraction has hold on its first key: it stays at 20 through frame 3 and jumps to 90 at
    // frame 4.
    const struct {
        int frame;
        const char *opacity, *refraction;
    } rows[] = {{0, "0", "20"}, {2, "50", "20"}, {3, "75", "20"}, {4, "100", "90"}};
    for (const auto &row : rows) {
        const std::string name = "still_" + std::to_string(row.frame) + ".png";
        const ToolResult r =
            runTool(join(still, {"--set", std::string("Color Opacity=") + row.opacity, "--set",
                                 std::string("Refraction=") + row.refraction, file("in.png"), file(name)}));
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(image("a_" + std::to_string(row.frame) + ".png").samples, image(name).samples)
            << "frame " << row.frame;
    }
    // Opacity is 25 in frame 1 and 50 in frame 2. Had the keys been ignored, both pictures would
    // be the same and the animation untested.
    EXPECT_NE(image("a_1.png").samples, image("a_2.png").samples);
    // --set wins over the keys on every frame.
    const ToolResult set = runTool({"--controls-file", file("shot.json"), "--set", "Color Opacity=50", "--set",
                                    "Refraction=20", "--frames", "0-4", file("in.png"), file("b_#.png")});
    ASSERT_EQ(set.status, 0) << set.err;
    // Opacity 50 and refraction 20 are the values of still_2.png, so all five frames must equal
    // it, including frame 4, where the keys would say 100 and 90.
    for (int f = 0; f <= 4; ++f)
        EXPECT_EQ(image("b_" + std::to_string(f) + ".png").samples, image("still_2.png").samples) << "frame " << f;
}

TEST_F(CliShot, ALogGetsALinePerFrameAndQuietSilencesProgressOnly) {
    ASSERT_TRUE(writeImage(file("in.png"), vellora_cli_tests::patternImage(24, 16, 4, 8)));
    const std::vector<std::string> sequence = {"--mask", "rect:2,2,12,10", "--frames", "7-9", file("in.png")};
    const ToolResult logged = runTool(join(sequence, {file("f_%02d.png")}));
    ASSERT_EQ(logged.status, 0) << logged.err;
    for (int f = 7; f <= 9; ++f) {
        // The count follows the position in the range, not the frame number: frame 7 is 1 of 3 and
        // frame 9 is 3 of 3.
        const std::string line =
            "vellora-render: frame " + std::to_string(f) + " (" + std::to_string(f - 6) + " of 3) in ";
        const std::size_t at = logged.err.find(line);
        ASSERT_NE(at, std::string::npos) << logged.err;
        const std::string file = dir_.file("f_0" + std::to_string(f) + ".png");
        const std::size_t end = logged.err.find('\n', at);
        ASSERT_GE(end, at + file.size());
        // The time in the middle of the line varies, so only its start and its end, the written
        // path, are compared.
        EXPECT_EQ(logged.err.substr(end - file.size(), file.size()), file) << logged.err;
    }
    // Three line ends in all mean that nothing else, such as a summary, was printed.
    EXPECT_EQ(std::count(logged.err.begin(), logged.err.end(), '\n'), 3) << logged.err;

    const ToolResult quiet = runTool(join({"--quiet"}, join(sequence, {file("q_%02d.png")})));
    EXPECT_EQ(quiet.status, 0);
    EXPECT_EQ(quiet.err, "");
    EXPECT_TRUE(exists("q_09.png"));
    const ToolResult still = runTool({"--mask", "rect:2,2,12,10", file("in.png"), file("still.png")});
    EXPECT_EQ(still.status, 0);
    EXPECT_EQ(still.err, "");  // a quick lone frame says nothing
    // Quiet must not swallow errors: the value outside the range is still explained and still
    // fails.
    const ToolResult failing = runTool({"-q", "--set", "Frost=150", file("in.png"), file("bad.png")});
    EXPECT_EQ(failing.status, 2);
    EXPECT_NE(failing.err.find("from 0 to 100"), std::string::npos) << failing.err;
}

TEST_F(CliShot, ThePresetsShippedInExamplesRender) {
    ASSERT_TRUE(writeImage(file("in.png"), vellora_cli_tests::patternImage(64, 48, 4, 8)));
    const Image input = image("in.png");
    int presets = 0;
    // Walks the folder, so a preset added later is tested without touching this code. Each one
    // overwrites p_0.png and p_1.png, which is why the picture is checked inside the loop.
    for (const auto &entry : std::filesystem::directory_iterator(VELLORA_SOURCE_DIR "/examples/presets")) {
        if (entry.path().extension() != ".json") continue;
        ++presets;
        const std::string preset = entry.path().string();
        const ToolResult r = runTool({"--controls-file", preset, "--mask", "ellipse:32,24,20,16", "--frames", "0-1",
                                      file("in.png"), file("p_#.png")});
        ASSERT_EQ(r.status, 0) << preset << "\n" << r.err;
        EXPECT_NE(image("p_0.png").samples, input.samples) << preset << " draws no glass";
    }
    // Without a minimum, an emptied folder would pass with nothing rendered.
    EXPECT_GE(presets, 3);
}

}  // namespace

// The Windows deliverable draws what the Linux build draws: each scene is rendered by
// vellora-render.exe with Vellora.aex under Wine and by the Linux vellora-render with the Linux
// module of the same code paths, and the two files are compared sample for sample. The two
// renderers also answer the same options alike.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "test_images.h"
#include "tool_process.h"

namespace {

using vellora_cli_tests::Image;
using vellora_cli_tests::runProgram;
using vellora_cli_tests::TempDir;
using vellora_cli_tests::ToolResult;

std::string example(const std::string &name) { return std::string(VELLORA_SOURCE_DIR) + "/examples/" + name; }

// An ellipse turned by `degrees`, as four cubic arcs, so that the shape's principal axes are not the
// image's.
std::string turnedEllipse(double cx, double cy, double rx, double ry, double degrees) {
    // k is the handle length, as a fraction of the radius, that makes a cubic follow a quarter of
    // a circle closely. Scaling it by rx and ry does the same for the ellipse.
    const double a = degrees * M_PI / 180, c = std::cos(a), s = std::sin(a), k = 0.5523;
    // Takes a point in the ellipse's own axes, turns it by the angle and then moves it to the
    // centre. With centre (320, 200), rx 230 and 28 degrees, at(230, 0) gives "523.078 307.978".
    auto at = [&](double u, double v) {
        char text[64];
        std::snprintf(text, sizeof text, "%.3f %.3f", cx + u * c - v * s, cy + u * s + v * c);
        return std::string(text);
    };
    // Four arcs go through the ends of both axes and return to at(rx, 0). The first and last
    // points are the same text, so the path closes exactly, with no tiny extra segment.
    return "svg:M " + at(rx, 0) + " C " + at(rx, k * ry) + " " + at(k * rx, ry) + " " + at(0, ry) + " C " +
           at(-k * rx, ry) + " " + at(-rx, k * ry) + " " + at(-rx, 0) + " C " + at(-rx, -k * ry) + " " +
           at(-k * rx, -ry) + " " + at(0, -ry) + " C " + at(k * rx, -ry) + " " + at(rx, -k * ry) + " " +
           at(rx, 0) + " Z";
}

// One render to compare. The name becomes part of the test's name, so it must be unique and use
// only letters, digits and underscores. args holds the options alone; render adds the program in
// front and the input and output files behind.
struct Scene {
    const char *name;
    std::vector<std::string> args;
};

// The scenes mix mask shapes, depths, quality and resolution with control values that bring
// different effects into play. A scene with --frames must ask for 30, because render reads back
// the file numbered 30, and --frames and --resolution must stand as arguments of their own for the
// test to find them.
std::vector<Scene> scenes() {
    const std::string rounded = "file:" + example("masks/rounded_rect.json");
    const std::string triangle = "file:" + example("masks/triangle.json");
    const std::string lens = "file:" + example("masks/drifting_lens.json");
    const std::string turned = turnedEllipse(320, 200, 230, 110, 28);
    const std::string threeSegments = "svg:M 120 340 L 330 40 L 540 340 Z";
    return {
        {"defaults_8", {"--mask", rounded}},
        {"defaults_16", {"--mask", rounded, "--depth", "16"}},
        {"frost_16", {"--mask", rounded, "--depth", "16", "--set", "Frost=70"}},
        {"no_frost_dispersion_8",
         {"--mask", rounded, "--set", "Frost=0", "--set", "Refraction=100", "--set", "Dispersion=100"}},
        {"turned_edge_focus_8", {"--mask", turned, "--set", "Edge Focus=70", "--set", "Angle=120"}},
        {"turned_grain_frost_16",
         {"--mask", turned, "--depth", "16", "--set", "Noise Amount=40", "--set", "Frost=35", "--set", "Splay=60"}},
        {"three_segments_8", {"--mask", threeSegments, "--set", "Frost=0", "--set", "Angle=45"}},
        {"three_segments_frost_16", {"--mask", triangle, "--depth", "16", "--set", "Glass Color=#8CC8FF",
                                     "--set", "Color Opacity=35", "--set", "Frost=50"}},
        {"edge_focus_grain_16",
         {"--mask", "ellipse:320,200,200,120", "--depth", "16", "--set", "Edge Focus=70", "--set", "Noise Amount=40"}},
        {"draft_8", {"--mask", triangle, "--quality", "draft", "--set", "Angle=-150"}},
        {"half_frost_16", {"--mask", rounded, "--depth", "16", "--resolution", "half", "--set", "Frost=40",
                           "--set", "Noise Amount=40"}},
        {"third_refraction_8", {"--mask", turned, "--resolution", "third", "--set", "Refraction=100",
                                "--set", "Dispersion=100", "--set", "Frost=0"}},
        {"animated_frame_8", {"--mask", lens, "--frames", "30", "--set", "Frost=5"}},
    };
}

// Runs one program on the demo picture and reads back what it wrote. Failures are recorded with
// EXPECT, since ASSERT cannot be used in a function that returns a value. An unreadable result
// therefore comes back as an image without samples, which the caller has to check.
Image render(const Scene &scene, const std::vector<std::string> &program, const std::string &out) {
    std::vector<std::string> argv = program;
    argv.insert(argv.end(), scene.args.begin(), scene.args.end());
    argv.insert(argv.end(), {example("demo.png"), out});
    const ToolResult r = runProgram(argv);
    EXPECT_TRUE(r.exited && r.status == 0) << argv[0] << " " << argv[1] << ": " << r.err;
    Image image;
    // For a sequence, the pattern's "%d" stands for the frame number, and only one frame is
    // compared: "linux_%d.png" is read back as "linux_30.png".
    const std::string written = out.find("%d") == std::string::npos ? out : out.substr(0, out.find("%d")) + "30.png";
    EXPECT_TRUE(vellora_cli_tests::readImage(written, &image)) << written;
    return image;
}

class WindowsParity : public ::testing::TestWithParam<Scene> {};

TEST_P(WindowsParity, SameSamplesAsTheLinuxModule) {
    TempDir dir;
    const Scene &scene = GetParam();
    // A sequence needs a numbered output name, so the suffix is chosen from the scene's own
    // options.
    const bool sequence = std::find(scene.args.begin(), scene.args.end(), "--frames") != scene.args.end();
    const std::string suffix = sequence ? "_%d.png" : ".png";
    // Both renders get the same scene options and the same input. They differ in the program, the
    // module and the output name, so a difference in the samples comes from the builds and not
    // from the request.
    const Image linux = render(scene, {VELLORA_RENDER_TOOL, "--module", VELLORA_MODULE_WINPATHS}, dir.file("linux" + suffix));
    const Image windows = render(scene, {VELLORA_WINDOWS_RUNNER, VELLORA_WINDOWS_RENDER_TOOL, "--module",
                                         VELLORA_WINDOWS_MODULE}, dir.file("windows" + suffix));
    // These checks must stop the test, because the loop below indexes both sample lists with the
    // Linux size. They also catch a failed render, which leaves an image with no samples and zero
    // size.
    ASSERT_FALSE(linux.samples.empty());
    ASSERT_EQ(windows.width, linux.width);
    ASSERT_EQ(windows.height, linux.height);
    ASSERT_EQ(windows.channels, linux.channels);
    ASSERT_EQ(windows.bits, linux.bits);
    size_t differing = 0;
    unsigned largest = 0;
    for (size_t i = 0; i < linux.samples.size(); ++i) {
        const unsigned a = linux.samples[i], b = windows.samples[i];
        differing += a != b;
        // The samples are unsigned, so the smaller is taken from the larger; 3 - 5 would wrap to a
        // huge number.
        largest = std::max(largest, a > b ? a - b : b - a);
    }
    // No tolerance is allowed: one sample that is off by one fails the scene. The largest
    // difference is printed to help tell rounding from a wrong picture.
    EXPECT_EQ(differing, 0u) << "samples differ, by up to " << largest;

    // A scene the glass left alone would prove nothing. At a reduced resolution the layer it is
    // drawn over is the reduced one: the same render without a mask.
    Image input;
    if (std::find(scene.args.begin(), scene.args.end(), "--resolution") != scene.args.end()) {
        Scene bare = scene;
        // The extra setting goes after the scene's own options, so depth, resolution and the rest
        // stay the same and only the mask is taken away.
        bare.args.insert(bare.args.end(), {"--set", "Glass Shape Path=0"});
        input = render(bare, {VELLORA_RENDER_TOOL, "--module", VELLORA_MODULE_WINPATHS}, dir.file("bare.png"));
    } else {
        ASSERT_TRUE(vellora_cli_tests::readImage(example("demo.png"), &input));
    }
    size_t drawn = 0;
    // The loop runs over the input's size but reads the render at the same positions, so the two
    // pictures must have the same width and height. That is why a reduced render needs a reduced
    // input.
    for (int y = 0; y < input.height; ++y)
        for (int x = 0; x < input.width; ++x) {
            const unsigned green = linux.at(x, y, 1);
            // When the depths differ, the render is taken as 16 bits and the input as 8, and the
            // sample is scaled down with rounding: 32896 gives (32896 * 255 + 32767) / 65535 =
            // 128. Without this, almost every pixel would count as changed. Only green is
            // compared, so a pixel that changed in red or blue alone is not counted.
            drawn += (linux.bits == input.bits ? green : (green * 255 + 32767) / 65535) != input.at(x, y, 1);
        }
    EXPECT_GT(drawn, 1000u) << "the glass barely changed the picture";
}

INSTANTIATE_TEST_SUITE_P(Scenes, WindowsParity, ::testing::ValuesIn(scenes()),
                         [](const ::testing::TestParamInfo<Scene> &info) { return std::string(info.param.name); });

// Windows writes text with CR LF line ends.
std::string withoutCarriageReturns(std::string text) {
    // Every carriage return goes, not just those before a line feed. It is applied to the Windows
    // text only, so one in the Linux output would still show as a difference.
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    return text;
}

// The same options give the same exit status, and the same output and messages, but for the reason
// a file could not be read, which comes from each build's image library.
TEST(WindowsRenderer, AnswersAsTheLinuxOneDoes) {
    TempDir dir;
    // The directory is new and nothing creates this file, so both renderers are sure to fail when
    // they read it.
    const std::string missing = dir.file("missing.png");
    struct Case {
        std::vector<std::string> args;
        // False when only the start of the message has to agree.
        bool sameMessage;
    };
    // The cases cover two requests for information, an unknown option, a malformed mask, a control
    // value and a depth that are to be judged alike, and a missing input. Where an output file is
    // named, both programs get the same name.
    const Case cases[] = {
        {{"--about"}, true},
        {{"--controls"}, true},
        {{"--bogus"}, true},
        {{"--mask", "rect:1,2", example("demo.png"), dir.file("out.png")}, true},
        {{"--mask", "rect:10,10,50,50", "--set", "Frost=500", example("demo.png"), dir.file("out.png")}, true},
        {{"--depth", "12", example("demo.png"), dir.file("out.png")}, true},
        {{"--mask", "rect:10,10,50,50", missing, dir.file("out.png")}, false},
    };
    for (const Case &c : cases) {
        std::vector<std::string> linuxArgv = {VELLORA_RENDER_TOOL, "--module", VELLORA_MODULE_WINPATHS};
        std::vector<std::string> windowsArgv = {VELLORA_WINDOWS_RUNNER, VELLORA_WINDOWS_RENDER_TOOL, "--module",
                                                VELLORA_WINDOWS_MODULE};
        linuxArgv.insert(linuxArgv.end(), c.args.begin(), c.args.end());
        windowsArgv.insert(windowsArgv.end(), c.args.begin(), c.args.end());
        const ToolResult onLinux = runProgram(linuxArgv), onWindows = runProgram(windowsArgv);
        // The first one or two arguments identify the case in a failure, such as "--mask rect:1,2"
        // or just "--about".
        const std::string label = c.args.front() + (c.args.size() > 1 ? " " + c.args[1] : "");
        // This comes before the status check because a process killed by a signal has status -1:
        // two crashes would otherwise compare as equal.
        ASSERT_TRUE(onLinux.exited && onWindows.exited) << label;
        EXPECT_EQ(onWindows.status, onLinux.status) << label;
        EXPECT_EQ(withoutCarriageReturns(onWindows.out), onLinux.out) << label;
        if (c.sameMessage) {
            EXPECT_EQ(withoutCarriageReturns(onWindows.err), onLinux.err) << label;
        } else {
            const std::string prefix = "vellora-render: cannot read " + missing + ": ";
            // rfind with position 0 can match only at the very start, so a result of 0 means the
            // message begins with the prefix. The text after it is left unchecked. The prefix
            // holds no line end, so the Windows message needs no stripping here.
            EXPECT_EQ(onLinux.err.rfind(prefix, 0), 0u) << onLinux.err;
            EXPECT_EQ(onWindows.err.rfind(prefix, 0), 0u) << onWindows.err;
        }
    }
}

}  // namespace

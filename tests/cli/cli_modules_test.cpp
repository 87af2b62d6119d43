// The two Linux modules, Windows and macOS code paths, give identical files for the same scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "test_images.h"
#include "tool_process.h"

namespace {

using vellora_cli_tests::Image;
using vellora_cli_tests::runTool;
using vellora_cli_tests::TempDir;

// args holds only the options that make the scene; the test adds the module, input and output.
// name becomes part of the test's name, where googletest wants it unique and made of letters,
// digits and underscores.
struct Scene {
    const char *name;
    std::vector<std::string> args;
};

std::string example(const std::string &name) { return std::string(VELLORA_SOURCE_DIR) + "/examples/" + name; }

// The scenes differ in depth, quality, mask source and control values, so a mismatch confined to
// one of these shows up under its own test name. ValuesIn calls this while the tests are
// registered, before a test body runs.
std::vector<Scene> scenes() {
    const std::string rounded = "file:" + example("masks/rounded_rect.json");
    const std::string triangle = "file:" + example("masks/triangle.json");
    const std::string lens = "file:" + example("masks/drifting_lens.json");
    return {
        {"defaults", {"--mask", rounded}},
        {"sixteen_bits", {"--mask", rounded, "--depth", "16"}},
        {"heavy_frost", {"--mask", rounded, "--set", "Frost=90"}},
        {"dispersion", {"--mask", rounded, "--set", "Frost=0", "--set", "Refraction=100", "--set", "Dispersion=100"}},
        {"triangle_tinted", {"--mask", triangle, "--set", "Glass Color=#8CC8FF", "--set", "Color Opacity=35"}},
        {"edge_focus_grain_16", {"--mask", "ellipse:320,200,200,120", "--set", "Edge Focus=70", "--set",
                                 "Noise Amount=40", "--depth", "16"}},
        {"draft", {"--mask", triangle, "--quality", "draft", "--set", "Angle=120"}},
        {"svg_second_mask", {"--mask", "rect:0,0,50,50", "--mask", "svg:M 320 40 Q 620 200 560 360 L 80 360 Z",
                             "--set", "Glass Shape Path=2"}},
        {"animated_frame", {"--mask", lens, "--frames", "30-30", "--set", "Frost=5"}},
    };
}

class ModulesAgree : public ::testing::TestWithParam<Scene> {};

TEST_P(ModulesAgree, SameFileFromBothModules) {
    TempDir dir;
    const Scene &scene = GetParam();
    // A sequence needs a frame number in its output name: with --frames 30-30 the pattern
    // win_%d.png yields the one file win_30.png, while a still is plain win.png.
    const bool sequence = scene.args.end() != std::find(scene.args.begin(), scene.args.end(), "--frames");
    std::vector<Image> results;
    for (const char *module : {VELLORA_MODULE_WINPATHS, VELLORA_MODULE_MACPATHS}) {
        // The label keeps the two outputs apart in the shared folder, so the second run cannot
        // overwrite the first.
        const std::string label = std::string(module).find("winpaths") != std::string::npos ? "win" : "mac";
        std::vector<std::string> args = scene.args;
        args.insert(args.end(), {"--module", module, example("demo.png"), dir.file(label + (sequence ? "_%d.png" : ".png"))});
        const vellora_cli_tests::ToolResult r = runTool(args);
        ASSERT_TRUE(r.exited && r.status == 0) << label << ": " << r.err;
        Image image;
        ASSERT_TRUE(vellora_cli_tests::readImage(dir.file(label + (sequence ? "_30.png" : ".png")), &image));
        results.push_back(image);
    }
    ASSERT_EQ(results[0].width, results[1].width);
    ASSERT_EQ(results[0].bits, results[1].bits);
    size_t differing = 0;
    // Each comparison adds 0 or 1, so a failure reports one count instead of printing two whole
    // pictures.
    for (size_t i = 0; i < results[0].samples.size(); ++i) differing += results[0].samples[i] != results[1].samples[i];
    EXPECT_EQ(differing, 0u) << "samples that differ between the modules";

    // A scene the effect left alone would prove nothing.
    Image input;
    ASSERT_TRUE(vellora_cli_tests::readImage(example("demo.png"), &input));
    size_t drawn = 0;
    const bool deep = results[0].bits == 16;
    for (int y = 0; y < input.height; ++y)
        for (int x = 0; x < input.width; ++x) {
            const unsigned green = results[0].at(x, y, 1);
            // The input's samples are taken as 8-bit, so 16-bit green is first scaled down with
            // rounding: 32768 becomes (32768 * 255 + 32767) / 65535 = 128. Compared unscaled,
            // almost any deep sample would count as drawn.
            drawn += (deep ? (green * 255 + 32767) / 65535 : green) != input.at(x, y, 1);
        }
    EXPECT_GT(drawn, 1000u) << "the glass barely changed the picture";
}

INSTANTIATE_TEST_SUITE_P(Scenes, ModulesAgree, ::testing::ValuesIn(scenes()),
                         [](const ::testing::TestParamInfo<Scene> &info) { return std::string(info.param.name); });

}  // namespace

// Output formats and what passes through: with every strength at 0 the output must be the input.
// Each format the tool writes gives back the input's colour and alpha exactly, read back by ffmpeg
// (a decoder of its own, not the image library that wrote the file); each format that would change
// them is refused before anything renders, saying why and what to write instead.
#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <vector>

#include "test_images.h"
#include "tool_process.h"

namespace {

using vellora_cli_tests::Image;
using vellora_cli_tests::join;
using vellora_cli_tests::kPassThrough;
using vellora_cli_tests::runProgram;
using vellora_cli_tests::runTool;
using vellora_cli_tests::TempDir;
using vellora_cli_tests::ToolResult;

constexpr int kUsage = 2;
const char kGlass[] = "rect:2,2,20,12";

// A 16-bit file value moved to the nearest of the host's 0..32768 steps and back, as the README
// gives the mapping: only such values can pass through a 16-bit render unchanged.
unsigned onHostStep(unsigned v) {
    const unsigned host = (2 * v * 32768u + 65535u) / (2 * 65535u);
    return (2 * host * 65535u + 32768u) / (2 * 32768u);
}

// The pattern's colours and alpha, with a pixel of colour under alpha 0 and an opaque one.
Image input(int bits) {
    Image image = vellora_cli_tests::patternImage(48, 24, 4, bits);
    const unsigned white = bits == 16 ? 65535u : 255u;
    for (int c = 0; c < 3; ++c) image.samples[c] = white / (c + 2);
    image.samples[3] = 0;
    image.samples[7] = white;
    if (bits == 16)
        for (unsigned &s : image.samples) s = onHostStep(s);
    return image;
}

bool exists(const std::string &path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

#ifdef VELLORA_FFMPEG
// The file's RGBA samples as ffmpeg decodes them, at 8 or 16 bits.
std::vector<unsigned> decodedByFfmpeg(const std::string &path, int bits) {
    const ToolResult r = runProgram({VELLORA_FFMPEG, "-v", "error", "-i", path, "-f", "rawvideo", "-pix_fmt",
                                     bits == 16 ? "rgba64le" : "rgba", "-"});
    EXPECT_TRUE(r.exited && r.status == 0) << r.err;
    std::vector<unsigned> samples;
    const auto *bytes = reinterpret_cast<const unsigned char *>(r.out.data());
    for (std::size_t i = 0; i < r.out.size(); i += bits / 8)
        samples.push_back(bits == 16 ? bytes[i] | (unsigned(bytes[i + 1]) << 8) : bytes[i]);
    return samples;
}
#endif

}  // namespace

TEST(OutputFormats, EveryFormatWrittenGivesBackWhatPassesThrough) {
#ifndef VELLORA_FFMPEG
    GTEST_SKIP() << "ffmpeg was not found when the tests were configured";
#else
    struct Case {
        const char *extension;
        int bits;
    };
    const Case cases[] = {{"png", 8}, {"png", 16}, {"tif", 8}, {"tif", 16}, {"tga", 8}};
    TempDir dir;
    for (const Case &c : cases) {
        const std::string name = std::string(c.extension) + " " + std::to_string(c.bits);
        SCOPED_TRACE(name);
        const Image in = input(c.bits);
        const std::string source = dir.file("in" + std::to_string(c.bits) + ".png");
        const std::string output = dir.file("out" + std::to_string(c.bits) + "." + c.extension);
        ASSERT_TRUE(vellora_cli_tests::writeImage(source, in));
        const ToolResult r = runTool(join({"--mask", kGlass, source, output}, kPassThrough));
        ASSERT_TRUE(r.exited && r.status == 0) << r.err;
        const std::vector<unsigned> out = decodedByFfmpeg(output, c.bits);
        ASSERT_EQ(out.size(), in.samples.size());
        std::size_t differ = 0, first = 0;
        for (std::size_t i = out.size(); i-- > 0;)
            if (out[i] != in.samples[i]) ++differ, first = i;
        EXPECT_EQ(differ, 0u) << "first at sample " << first << ": " << out[first] << " for " << in.samples[first];
    }
#endif
}

// Refused before the render: nothing is written, the status is a usage error's, and the message says
// why and what to write instead.
TEST(OutputFormats, FormatsThatWouldChangeThePixelsAreRefusedUpFront) {
    struct Case {
        const char *output;
        int bits;
        const char *why;
    };
    const Case cases[] = {
        {"out.webp", 8, "divides colour by alpha"},
        {"out.gif", 8, "alpha only on or off"},
        {"out.heic", 8, "compress with loss"},
        {"out.avif", 8, "compress with loss"},
        {"out.jpg", 8, "stores no alpha"},
        {"out.jp2", 8, "changes colour wherever alpha is below 1"},
        {"out.bmp", 8, "read as associated"},
        {"out.dpx", 16, "read as associated"},
        {"out.sgi", 8, "read as associated"},
        {"out.iff", 8, "read as associated"},
        {"out.ppm", 8, "store no alpha"},
        {"out.tga", 16, "stores 8 bits a channel and the render is 16-bit: add --depth 8"},
        {"seq/f_%04d.webp", 8, "divides colour by alpha"},
    };
    TempDir dir;
    for (int bits : {8, 16})
        ASSERT_TRUE(vellora_cli_tests::writeImage(dir.file("in" + std::to_string(bits) + ".png"), input(bits)));
    ::mkdir(dir.file("seq").c_str(), 0755);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.output);
        std::vector<std::string> args = {"--mask", kGlass};
        if (std::string(c.output).find('%') != std::string::npos) args = join(args, {"--frames", "0-1"});
        const ToolResult r =
            runTool(join(args, {dir.file("in" + std::to_string(c.bits) + ".png"), dir.file(c.output)}));
        EXPECT_TRUE(r.exited && r.status == kUsage) << r.status << " " << r.err;
        EXPECT_NE(r.err.find(c.why), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("write png, tif"), std::string::npos) << r.err;
        EXPECT_FALSE(exists(dir.file(c.output))) << "written before the refusal";
        EXPECT_FALSE(exists(dir.file("seq/f_0000.webp")));
    }
}

// What the tool renders: files at the right depth, alpha carried straight, the matte, sequences.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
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

// Runs the tool and decodes the file it wrote; output must be the same path that args names. The
// checks are EXPECT because ASSERT cannot be used in a function that returns a value, so after a
// failure the caller goes on with whatever image holds, possibly an empty one.
Image render(const std::vector<std::string> &args, const std::string &output) {
    const ToolResult r = runTool(args);
    EXPECT_TRUE(r.exited && r.status == 0) << r.err;
    Image image;
    EXPECT_TRUE(readImage(output, &image)) << output;
    return image;
}

// Halves go away from zero, so 127.5 gives 128.
long roundToNearest(double v) { return std::lround(v); }

// googletest builds a new fixture for each test, so every test has its own folder and names such
// as in.png can be reused without clashing.
class CliRender : public ::testing::Test {
protected:
    std::string file(const std::string &name) const { return dir_.file(name); }
    TempDir dir_;
};

// Small pictures, and pictures big enough for the tool and the host to fill and copy worlds in
// bands of rows and to write the file in pieces.
const std::pair<int, int> kPassThroughSizes[] = {{40, 30}, {1100, 700}};

// The input has four channels, so colour under partial alpha must come back exactly; a premultiply
// and divide on the way would lose low bits. The rectangle is there to show that a mask alone
// changes nothing under the pass-through settings.
TEST_F(CliRender, PassThroughKeepsEveryEightBitValueIncludingStraightAlpha) {
    for (const auto &[width, height] : kPassThroughSizes) {
        const Image input = vellora_cli_tests::patternImage(width, height, 4, 8);
        ASSERT_TRUE(writeImage(file("in.png"), input));
        const Image output = render(join(kPassThrough, {"--mask", "rect:5,5,20,15", file("in.png"), file("out.png")}),
                                    file("out.png"));
        EXPECT_EQ(output.bits, 8);
        ASSERT_EQ(output.channels, 4);
        EXPECT_EQ(output.samples, input.samples) << width << " x " << height;
    }
}

// The host's 16-bit white is 32768 while a PNG's is 65535, so a deep sample cannot survive
// exactly. The test repeats both conversions and demands their result, not the input value.
TEST_F(CliRender, SixteenBitFilesGoThroughTheHostScaleBothWays) {
    for (const auto &[width, height] : kPassThroughSizes) {
        const Image input = vellora_cli_tests::patternImage(width, height, 4, 16);
        ASSERT_TRUE(writeImage(file("in.png"), input));
        const Image output = render(join(kPassThrough, {file("in.png"), file("out.png")}), file("out.png"));
        EXPECT_EQ(output.bits, 16);  // chosen from the input
        ASSERT_EQ(output.samples.size(), input.samples.size());
        for (size_t i = 0; i < input.samples.size(); ++i) {
            // Rounding happens once in each direction. Sample 1 becomes 0.500008, rounded to 1 on
            // the host scale, and returns as 1.99997, rounded to 2; sample 65535 becomes 32768 and
            // returns as 65535.
            const long host = roundToNearest(input.samples[i] * 32768.0 / 65535.0);
            ASSERT_EQ(output.samples[i], static_cast<unsigned>(roundToNearest(host * 65535.0 / 32768.0)))
                << width << " x " << height << ", sample " << i;
        }
    }
}

// One channel is grey, two are grey with alpha, three are RGB. Whatever comes in, four channels go
// out, with grey copied to red, green and blue.
TEST_F(CliRender, GreyAndAlphaFreeInputsBecomeOpaqueRgb) {
    for (int channels : {1, 2, 3}) {
        const Image input = vellora_cli_tests::patternImage(12, 10, channels, 8);
        ASSERT_TRUE(writeImage(file("in.png"), input));
        const Image output = render(join(kPassThrough, {file("in.png"), file("out.png")}), file("out.png"));
        ASSERT_EQ(output.channels, 4) << channels;
        for (int y = 0; y < input.height; ++y)
            for (int x = 0; x < input.width; ++x) {
                const unsigned grey = input.at(x, y, 0);
                for (int c = 0; c < 3; ++c)
                    ASSERT_EQ(output.at(x, y, c), channels >= 3 ? input.at(x, y, c) : grey) << channels;
                // Only the two-channel input carries alpha, in channel 1; the others must be
                // filled with 255, or the picture would turn transparent.
                ASSERT_EQ(output.at(x, y, 3), channels == 2 ? input.at(x, y, 1) : 255u) << channels;
            }
    }
}

// The zlib stream's FLEVEL (RFC 1950: bits 6-7 of its second byte, 0 for the fastest compressor, 3 for
// the slowest and most thorough) from the first IDAT chunk of a PNG file.
int zlibLevelOf(const std::string &png) {
    // Only the header byte is read; nothing is decompressed. Returns -1 when there is no IDAT or
    // the file ends before that byte, which matches neither level the test expects.
    std::ifstream file(png, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const std::size_t idat = bytes.find("IDAT");
    if (idat == std::string::npos || idat + 6 > bytes.size()) return -1;
    // The four letters of IDAT take idat to idat + 3, so the stream's first byte is at idat + 4
    // and its second at idat + 5. A second byte of 0xDA gives 3 and 0x01 gives 0. The cast matters
    // where char is signed: 0xDA would be negative and shift to a negative number.
    return static_cast<unsigned char>(bytes[idat + 5]) >> 6;
}

// Opening at the end makes the read position the size in bytes. A file that cannot be opened gives
// -1.
long fileSize(const std::string &path) {
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    return static_cast<long>(file.tellg());
}

// The same scene is written with and without the option. Equal samples and depth show that
// compression loses nothing, while the file size and the level in the stream show that the option
// really reached the encoder.
TEST_F(CliRender, PngCompressionChangesTheFileNotThePixels) {
    ASSERT_TRUE(writeImage(file("in.png"), vellora_cli_tests::patternImage(96, 64, 4, 8)));
    for (const char *depth : {"8", "16"}) {
        const std::vector<std::string> scene = {"--mask", "ellipse:48,32,30,20", "--depth", depth, file("in.png")};
        const Image fast = render(join(scene, {file("fast.png")}), file("fast.png"));
        const Image small = render(join(scene, {"--png-compression", "small", file("small.png")}), file("small.png"));
        EXPECT_EQ(fast.samples, small.samples) << depth;
        EXPECT_EQ(fast.bits, small.bits) << depth;
        EXPECT_LT(fileSize(file("small.png")), fileSize(file("fast.png"))) << depth;
        EXPECT_EQ(zlibLevelOf(file("fast.png")), 0) << depth << ": the default is the fastest level";
        EXPECT_EQ(zlibLevelOf(file("small.png")), 3) << depth;
    }
}

// Every format is encoded in memory and written by the tool, TIFF and OpenEXR seeking back in it.
TEST_F(CliRender, TiffAndExrOutputsReadBack) {
    // The PNG of the same scene is the reference. TIFF must match it sample for sample at both
    // depths; for OpenEXR only the number of samples is checked, 40 * 30 * 4 = 4800, not their
    // values.
    for (int bits : {8, 16}) {
        ASSERT_TRUE(writeImage(file("in.png"), vellora_cli_tests::patternImage(40, 30, 4, bits)));
        const std::vector<std::string> scene = {"--mask", "rect:8,6,24,18,4", file("in.png")};
        const Image png = render(join(scene, {file("out.png")}), file("out.png"));
        const Image tiff = render(join(scene, {file("out.tif")}), file("out.tif"));
        EXPECT_EQ(tiff.samples, png.samples) << bits;
        const Image exr = render(join(scene, {file("out.exr")}), file("out.exr"));
        EXPECT_EQ(exr.width * exr.height * exr.channels, 40 * 30 * 4) << bits;
    }
}

// Both directions are tried, 16 down to 8 and 8 up to 16, and once without the option, where the
// input decides. The two spellings, --depth 8 and --depth=16, are both covered on the way.
TEST_F(CliRender, DepthOptionOverridesTheInputsDepth) {
    ASSERT_TRUE(writeImage(file("in16.png"), vellora_cli_tests::patternImage(16, 12, 4, 16)));
    ASSERT_TRUE(writeImage(file("in8.png"), vellora_cli_tests::patternImage(16, 12, 4, 8)));
    EXPECT_EQ(render({"--depth", "8", file("in16.png"), file("a.png")}, file("a.png")).bits, 8);
    EXPECT_EQ(render({"--depth=16", file("in8.png"), file("b.png")}, file("b.png")).bits, 16);
    EXPECT_EQ(render({file("in8.png"), file("c.png")}, file("c.png")).bits, 8);
}

// The rectangle covers x 16 to 47 and y 12 to 35. Frost is set to 0 here, and pixels well outside
// must equal the input in all four channels, alpha included.
TEST_F(CliRender, GlassChangesPixelsInsideTheMaskOnly) {
    const Image input = vellora_cli_tests::patternImage(64, 48, 4, 8);
    ASSERT_TRUE(writeImage(file("in.png"), input));
    const Image output = render({"--mask", "rect:16,12,32,24,6", "--set", "Frost=0", file("in.png"), file("out.png")},
                                file("out.png"));
    long changedInside = 0;
    for (int y = 0; y < input.height; ++y)
        for (int x = 0; x < input.width; ++x)
            for (int c = 0; c < 4; ++c) {
                // Leaves a band of four pixels around the rectangle unchecked: x 12 to 15 and 48
                // to 51, y 8 to 11 and 36 to 39. Only beyond it must nothing change.
                const bool farOutside = x < 12 || x > 51 || y < 8 || y > 39;
                if (farOutside)
                    ASSERT_EQ(output.at(x, y, c), input.at(x, y, c)) << x << "," << y;
                else if (x > 20 && x < 44 && y > 16 && y < 32 && output.at(x, y, c) != input.at(x, y, c))
                    ++changedInside;
            }
    // The inner window is x 21 to 43 and y 17 to 31, 345 pixels or 1380 samples, so the limit asks
    // for a clear effect without fixing how strong it is.
    EXPECT_GT(changedInside, 200);
}

TEST_F(CliRender, ControlSettingsReachTheEffect) {
    ASSERT_TRUE(writeImage(file("in.png"), vellora_cli_tests::patternImage(48, 40, 4, 8)));
    const std::vector<std::string> base = {"--mask", "ellipse:24,20,16,14", file("in.png")};
    // The reference for the tint: same mask and input, no settings. Pixel (24, 20) is the middle
    // of the ellipse, far from edge effects that could hide the colour.
    const Image defaults = render(join(base, {file("a.png")}), file("a.png"));
    const Image tinted = render(join(base, {"--set", "Glass Color=#FF0000", "--set", "Color Opacity=100", file("b.png")}),
                                file("b.png"));
    // Fully opaque red tint: inside the glass, red rises and green falls against the defaults.
    EXPECT_GT(tinted.at(24, 20, 0), defaults.at(24, 20, 0));
    EXPECT_LT(tinted.at(24, 20, 1), defaults.at(24, 20, 1));
    // A second mask chosen by path id moves the glass away.
    const Image moved = render(join({"--mask", "ellipse:24,20,16,14", "--mask", "rect:0,0,6,6", "--set",
                                     "Glass Shape Path=2", "--set", "Frost=0"},
                                    {file("in.png"), file("c.png")}),
                               file("c.png"));
    Image input;
    ASSERT_TRUE(readImage(file("in.png"), &input));
    // The first ellipse would cover (24, 20), but path 2 is the rectangle in the corner, ending at
    // x 6 and y 6. The input showing through here proves that the second mask was used and not the
    // first or both.
    for (int c = 0; c < 4; ++c) EXPECT_EQ(moved.at(24, 20, c), input.at(24, 20, c));
}

// The rectangle spans x 10 to 30 and y 5 to 15.5. Its last whole pixel is therefore (29, 14), row
// 15 is half covered, and column 30 and row 16 lie outside.
TEST_F(CliRender, MatteSpansTheFilesFullRangeAtEitherDepth) {
    ASSERT_TRUE(writeImage(file("in.png"), vellora_cli_tests::patternImage(40, 30, 4, 8)));
    for (const char *depth : {"8", "16"}) {
        const ToolResult r = runTool({"--mask", "rect:10,5,20,10.5", "--depth", depth, "--write-matte",
                                      file("matte.png"), file("in.png"), file("out.png")});
        ASSERT_EQ(r.status, 0) << r.err;
        Image matte;
        ASSERT_TRUE(readImage(file("matte.png"), &matte));
        ASSERT_EQ(matte.channels, 1);
        const bool deep = std::string(depth) == "16";
        EXPECT_EQ(matte.bits, deep ? 16 : 8);
        // White is the file's white (a viewer's white), not the host's 32768.
        const unsigned white = deep ? 65535u : 255u;
        // Whole pixels in and out, and the half-covered bottom row at half of the host's white: 16384
        // of 32768, which the channel scale puts at 32768 of 65535 (32767.5 rounded up).
        EXPECT_EQ(matte.at(10, 5, 0), white);
        EXPECT_EQ(matte.at(29, 14, 0), white);
        EXPECT_EQ(matte.at(9, 5, 0), 0u);
        EXPECT_EQ(matte.at(30, 10, 0), 0u);
        EXPECT_EQ(matte.at(20, 16, 0), 0u);
        // At 8 bits the same half is 127.5 of 255, which rounds up to 128.
        EXPECT_EQ(matte.at(20, 15, 0), deep ? 32768u : 128u) << depth;
    }
}

// The matte shows coverage directly, so the two qualities can be told apart by one row that is
// partly covered.
TEST_F(CliRender, DraftQualitySamplesPixelCentresOnly) {
    ASSERT_TRUE(writeImage(file("in.png"), vellora_cli_tests::patternImage(40, 30, 4, 8)));
    // The bottom row is 0.6 covered, its centre inside the rectangle.
    const std::vector<std::string> common = {"--mask", "rect:10,5,20,10.6", "--write-matte", file("matte.png")};
    // The rectangle ends at y 15.6. High quality measures the coverage of row 15, 0.6 * 255 = 153;
    // draft tests only the centre at y 15.5, which is inside, and gives full white.
    const struct {
        const char *quality;
        unsigned bottomRow;
    } rows[] = {{"high", 153u}, {"draft", 255u}};
    for (const auto &row : rows) {
        const ToolResult r = runTool(join(common, {"--quality", row.quality, file("in.png"), file("out.png")}));
        ASSERT_EQ(r.status, 0) << r.err;
        Image matte;
        ASSERT_TRUE(readImage(file("matte.png"), &matte));
        EXPECT_EQ(matte.at(20, 15, 0), row.bottomRow) << row.quality;
        // Row 14 is wholly inside, so quality must make no difference there.
        EXPECT_EQ(matte.at(20, 14, 0), 255u) << row.quality;
    }
}

// The same range is rendered with one job and with three, and each pair of frames is compared.
// Frames that finish in another order must not swap pictures or file names.
TEST_F(CliRender, SequencesWriteEachFrameAndJobsDoNotChangeThem) {
    ASSERT_TRUE(writeImage(file("in.png"), vellora_cli_tests::patternImage(48, 40, 4, 8)));
    const std::string mask = file("moving.json");
    {
        // The stream lives in a block of its own so that it is flushed and closed before the tool
        // opens the file.
        std::ofstream json(mask);
        json << R"({"keyframes": [
            {"time": 0, "vertices": [{"x": 4, "y": 4}, {"x": 20, "y": 4}, {"x": 20, "y": 30}, {"x": 4, "y": 30}]},
            {"time": 1, "vertices": [{"x": 26, "y": 4}, {"x": 44, "y": 4}, {"x": 44, "y": 30}, {"x": 26, "y": 30}]}]})";
    }
    const std::vector<std::string> common = {"--mask", "file:" + mask, "--set", "Frost=0", "--frames", "2-5", "--fps", "4"};
    ToolResult one = runTool(join(common, {"--jobs", "1", file("in.png"), file("one_%03d.png")}));
    ASSERT_EQ(one.status, 0) << one.err;
    ToolResult three = runTool(join(common, {"--jobs", "3", file("in.png"), file("three_%03d.png")}));
    ASSERT_EQ(three.status, 0) << three.err;
    Image unused;
    // The frames just outside 2-5 must not exist, which catches a range that starts early or runs
    // one too far.
    EXPECT_FALSE(readImage(file("one_001.png"), &unused));
    EXPECT_FALSE(readImage(file("one_006.png"), &unused));
    std::vector<Image> frames;
    for (int f = 2; f <= 5; ++f) {
        char name[32];
        std::snprintf(name, sizeof name, "%03d.png", f);
        Image a, b;
        ASSERT_TRUE(readImage(file(std::string("one_") + name), &a)) << f;
        ASSERT_TRUE(readImage(file(std::string("three_") + name), &b)) << f;
        // Only the one-job frame is kept below, as it stands for both once they are equal. Index 0
        // of frames is frame 2.
        EXPECT_EQ(a.samples, b.samples) << "frame " << f;
        frames.push_back(a);
    }
    // The mask moves from frame to frame (fps 4: frames 2 to 4 lie between the keys).
    EXPECT_NE(frames[0].samples, frames[1].samples);
    // At 4 frames a second, frame 3 is at 0.75 s and frame 4 at 1 s, exactly on the last key.
    // Frame 5 at 1.25 s holds that key's shape, so it equals frame 4.
    EXPECT_NE(frames[1].samples, frames[2].samples);
    EXPECT_EQ(frames[2].samples, frames[3].samples);  // both past the last key
}

}  // namespace

// The Windows renderer's PNG codec, checked on Linux against OpenImageIO (the Linux renderer's
// library): files it writes must read back through OpenImageIO sample for sample, and files
// OpenImageIO writes must read through it with the renderer's expansions (grey to RGB, missing
// alpha opaque) and depth changes rounded to the nearest value.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "test_images.h"
#include "tool_process.h"
#include "renderer/imagefiles/input_error.h"
#include "renderer/imagefiles/portable_png/png_codec.h"

namespace {

using vellora_cli_tests::Image;
using vellora_cli_tests::TempDir;
using vellora_render::InputError;
using vellora_render::PngPixels;

// Passed to readPng as the longest side and the pixel count it accepts: 65536 and 268435456, so
// large that in the tests below only deliberately lowered limits can refuse a picture.
constexpr long long kLargeSide = 1 << 16, kLargePixels = 1LL << 28;

// Highest sample value at a depth. Any depth other than 16 counts as 8, so callers pass one of
// those two and never the 0 that readPng takes.
unsigned top(int bits) { return bits == 16 ? 65535u : 255u; }

// Builds interleaved samples from a seeded generator, so a failing case comes back with the same
// picture on the next run.
Image randomImage(int width, int height, int channels, int bits, unsigned seed) {
    std::mt19937 rng(seed);
    Image image;
    image.width = width;
    image.height = height;
    image.channels = channels;
    image.bits = bits;
    // Every sample value, the extremes included, turns up in the larger cases.
    std::uniform_int_distribution<unsigned> value(0, top(bits));
    // The first two samples are forced to 0 and the top value, since random draws alone could miss
    // the extremes in a small picture. A picture of one sample gets only the 0.
    for (int i = 0; i < width * height * channels; ++i) image.samples.push_back(i < 2 ? i * top(bits) : value(rng));
    return image;
}

struct Shape {
    int width, height, channels, bits;
};
// Grey and RGBA at both depths, from a single sample up to 300x200 RGBA at 16 bits, which is
// 480,000 bytes of pixels.
const Shape kShapes[] = {{1, 1, 4, 8}, {1, 1, 1, 16}, {7, 3, 4, 8}, {7, 3, 4, 16}, {13, 5, 1, 8},
                         {13, 5, 1, 16}, {300, 200, 4, 16}, {301, 7, 1, 8}};

TEST(PngCodec, WrittenFilesReadBackThroughOpenImageIO) {
    TempDir dir;
    for (const Shape &s : kShapes) {
        const std::string label = std::to_string(s.width) + "x" + std::to_string(s.height) + "x" +
                                  std::to_string(s.channels) + " at " + std::to_string(s.bits) + " bits";
        // The seed mixes width and depth, so two shapes of one size still differ: 13x5 grey uses
        // 411 at 8 bits and 419 at 16.
        const Image source = randomImage(s.width, s.height, s.channels, s.bits, s.width * 31 + s.bits);
        PngPixels png;
        png.width = s.width;
        png.height = s.height;
        png.channels = s.channels;
        png.bits = s.bits;
        // Narrows each unsigned sample to 16 bits. Nothing is lost, because randomImage stays
        // within top(bits), at most 65535.
        png.samples.assign(source.samples.begin(), source.samples.end());
        const std::string path = dir.file("ours.png");
        // Each shape overwrites the file of the one before. There is no result to check: a failed
        // write throws InputError, which ends the test.
        vellora_render::writePng(path, png);

        Image read;
        ASSERT_TRUE(vellora_cli_tests::readImage(path, &read)) << label;
        EXPECT_EQ(read.width, s.width) << label;
        EXPECT_EQ(read.height, s.height) << label;
        EXPECT_EQ(read.channels, s.channels) << label;
        EXPECT_EQ(read.bits, s.bits) << label;
        EXPECT_EQ(read.samples, source.samples) << label;
    }
}

// What the renderer reads from a file of `image`, as RGBA at `bits`, by the arithmetic alone.
std::vector<uint16_t> expectedRgba(const Image &image, int bits) {
    std::vector<uint16_t> rgba;
    auto scaled = [&](unsigned v) {
        // Scaling by the ratio of the two tops. From 8 to 16 bits this is exactly v * 257, so 128
        // becomes 32896. From 16 to 8 it is v / 257 rounded: 32767 gives 127 and 32768 gives 128.
        // A tie cannot occur, because 257 is odd.
        return static_cast<uint16_t>(std::lround(double(v) * top(bits) / top(image.bits)));
    };
    for (int p = 0; p < image.width * image.height; ++p) {
        const unsigned *s = &image.samples[static_cast<size_t>(p) * image.channels];
        // An even channel count means the last channel is alpha; one or two channels mean a single
        // grey value, repeated below for red, green and blue.
        const bool grey = image.channels <= 2, alpha = image.channels == 2 || image.channels == 4;
        for (int c = 0; c < 3; ++c) rgba.push_back(scaled(s[grey ? 0 : c]));
        // Missing alpha takes the top of the depth asked for, not of the file: 65535 when an 8-bit
        // file is read at 16.
        rgba.push_back(alpha ? scaled(s[image.channels - 1]) : static_cast<uint16_t>(top(bits)));
    }
    return rgba;
}

TEST(PngCodec, ReadsWhatOpenImageIOWritesAsRgbaAtEitherDepth) {
    TempDir dir;
    for (int channels : {1, 2, 3, 4}) {
        for (int fileBits : {8, 16}) {
            const Image source = randomImage(37, 11, channels, fileBits, channels * 100 + fileBits);
            const std::string path = dir.file("theirs.png");
            ASSERT_TRUE(vellora_cli_tests::writeImage(path, source));
            // 0 asks for the file's own depth; 8 and 16 force a conversion whenever the file has
            // the other one.
            for (int bits : {0, 8, 16}) {
                const std::string label = std::to_string(channels) + " channels at " + std::to_string(fileBits) +
                                          " bits, read at " + std::to_string(bits);
                const PngPixels png = vellora_render::readPng(path, bits, kLargeSide, kLargePixels);
                const int wanted = bits == 0 ? fileBits : bits;
                EXPECT_EQ(png.width, 37) << label;
                EXPECT_EQ(png.height, 11) << label;
                EXPECT_EQ(png.channels, 4) << label;
                EXPECT_EQ(png.bits, wanted) << label;
                EXPECT_EQ(png.samples, expectedRgba(source, wanted)) << label;
            }
        }
    }
}

TEST(PngCodec, RefusesWhatItCannotRead) {
    TempDir dir;
    const std::string valid = dir.file("valid.png");
    ASSERT_TRUE(vellora_cli_tests::writeImage(valid, randomImage(40, 30, 4, 8, 7)));
    std::ifstream in(valid, std::ios::binary);
    // The parentheses around the first argument are needed: without them the line would declare a
    // function instead of reading the file.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The stream is a temporary, closed at the end of its statement, so the content is on disk
    // before the path is returned.
    auto writeFile = [&](const std::string &name, const std::string &content) {
        std::ofstream(dir.file(name), std::ios::binary) << content;
        return dir.file(name);
    };
    const std::string jpeg = dir.file("picture.jpg");
    ASSERT_TRUE(vellora_cli_tests::writeImage(jpeg, randomImage(8, 8, 3, 8, 9)));
    // The truncated file keeps a good signature and header and fails only further in, while the
    // JPEG is a sound picture in a format this codec does not take.
    const std::string cases[] = {
        dir.file("missing.png"),
        writeFile("text.png", "not a picture at all\n"),
        writeFile("truncated.png", bytes.substr(0, bytes.size() / 2)),
        writeFile("empty.png", ""),
        jpeg,
    };
    for (const std::string &path : cases) {
        try {
            vellora_render::readPng(path, 0, kLargeSide, kLargePixels);
            ADD_FAILURE() << path << " was read";
        } catch (const InputError &e) {
            // rfind with position 0 tests for a prefix, so the message must open with the path
            // that was asked for. An exception of another type is not caught here and fails the
            // test.
            EXPECT_EQ(std::string(e.what()).rfind("cannot read " + path + ": ", 0), 0u) << e.what();
        }
    }
    // A file larger than the renderer's limits is refused before it is decoded.
    for (const auto &limits : {std::make_pair(39LL, kLargePixels), std::make_pair(kLargeSide, 40LL * 30 - 1)}) {
        // The picture is 40x30. The first pair allows a side of 39, one short of the width; the
        // second allows 1199 pixels, one short of 1200. The other limit stays large, so each is
        // tested alone.
        EXPECT_THROW(vellora_render::readPng(valid, 0, limits.first, limits.second), InputError);
    }
    // Both limits are inclusive: exactly 40 a side and 1200 pixels must pass.
    EXPECT_NO_THROW(vellora_render::readPng(valid, 0, 40, 40 * 30));
}

// Channels and bits keep the defaults of PngPixels, so the four samples are right only while those
// defaults describe one 8-bit RGBA pixel.
PngPixels onePixel() {
    PngPixels png;
    png.width = png.height = 1;
    png.samples = {1, 2, 3, 4};
    return png;
}

// Shared by the tests of a missing folder and of a blocked name. The prefix must hold the
// requested path, so a message naming the temporary file instead would fail.
void expectWriteRefused(const std::string &path) {
    try {
        vellora_render::writePng(path, onePixel());
        ADD_FAILURE() << "written: " << path;
    } catch (const InputError &e) {
        EXPECT_EQ(std::string(e.what()).rfind("cannot write " + path + ": ", 0), 0u) << e.what();
    }
}

TEST(PngCodec, UnwritableFileIsReported) {
    TempDir dir;
    expectWriteRefused(dir.file("no/such/folder/out.png"));
}

// Sorted because a directory is listed in no set order. Hidden names are listed too, so a leftover
// temporary file shows up whatever it is called.
std::vector<std::string> folderEntries(const std::string &folder) {
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The file is written under another name and moved into place whole: an old file is replaced, a
// write that cannot be finished leaves no temporary file behind.
TEST(PngCodec, FilesAreMovedIntoPlaceWhole) {
    TempDir dir;
    const std::string path = dir.file("out.png");
    { std::ofstream(path) << "an older file"; }
    vellora_render::writePng(path, onePixel());
    // The older content was plain text, so a successful read already proves that it was replaced.
    EXPECT_EQ(vellora_render::readPng(path, 8, kLargeSide, kLargePixels).samples, onePixel().samples);
    EXPECT_EQ(folderEntries(dir.path()), std::vector<std::string>{"out.png"});

    // A folder stands where the file should go: the move fails, and the folder is left as it was.
    const std::string blocked = dir.file("blocked.png");
    // A file cannot be renamed over a directory, so the write gets as far as the move and fails
    // there.
    std::filesystem::create_directory(blocked);
    expectWriteRefused(blocked);
    EXPECT_EQ(folderEntries(dir.path()), (std::vector<std::string>{"blocked.png", "out.png"}));
    EXPECT_TRUE(std::filesystem::is_empty(blocked));
}

}  // namespace

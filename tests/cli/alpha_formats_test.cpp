// Alpha as each format means it. The worlds hold straight colour; a file is read and written as its
// format defines: PNG straight, TIFF straight and marked so (read either way, as marked), OpenEXR
// associated. What a file stores is read with OpenImageIO handing over the stored values untouched
// (the reference here), never through the tool's own reader.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <OpenImageIO/imageio.h>

#include "tool_process.h"

namespace {

using vellora_cli_tests::kPassThrough;
using vellora_cli_tests::runTool;
using vellora_cli_tests::TempDir;
using vellora_cli_tests::ToolResult;

constexpr int kWidth = 64, kHeight = 16;

// The glass over the top left corner; the gradient is compared from column kOutside on.
const char kCornerGlass[] = "rect:0,0,6,6";
constexpr int kOutside = 12;

struct Stored {
    std::vector<float> values;  // RGBA as the file stores them, 0..1
    bool markedUnassociated = false;
};

// A straight, half-transparent gradient: colour ramps across and down; alpha 0.5, and in the
// bottom rows a ramp from a quarter to opaque.
std::vector<float> gradient() {
    std::vector<float> v;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const float across = static_cast<float>(x) / (kWidth - 1), down = static_cast<float>(y) / (kHeight - 1);
            const float alpha = y < kHeight / 2 ? 0.5f : 0.25f + 0.75f * across;
            v.insert(v.end(), {across, 1.0f - across, 0.2f + 0.6f * down, alpha});
        }
    }
    return v;
}

// Writes the values as they are at the type, marked straight or left unmarked.
bool writeAsGiven(const std::string &path, const std::vector<float> &values, OIIO::TypeDesc type, bool markStraight) {
    OIIO::ImageSpec spec(kWidth, kHeight, 4, type);
    spec.alpha_channel = 3;
    if (markStraight) spec.attribute("oiio:UnassociatedAlpha", 1);
    std::unique_ptr<OIIO::ImageOutput> out = OIIO::ImageOutput::create(path);
    if (!out || !out->open(path, spec)) return false;
    const bool ok = out->write_image(OIIO::TypeDesc::FLOAT, values.data());
    return out->close() && ok;
}

// Writes straight values at the type; associated: multiplied by alpha and left unmarked.
bool writeStored(const std::string &path, std::vector<float> straight, OIIO::TypeDesc type, bool associated) {
    if (associated) {
        for (std::size_t i = 0; i < straight.size(); i += 4)
            for (int c = 0; c < 3; ++c) straight[i + c] *= straight[i + 3];
    }
    return writeAsGiven(path, straight, type, !associated);
}

// The values as stored: asked for unassociated alpha, the library leaves straight files as they
// are (and says so) and hands associated ones over as stored.
Stored readStored(const std::string &path) {
    Stored s;
    OIIO::ImageSpec config;
    config.attribute("oiio:UnassociatedAlpha", 1);
    std::unique_ptr<OIIO::ImageInput> in = OIIO::ImageInput::open(path, &config);
    if (!in) return s;
    EXPECT_EQ(in->spec().nchannels, 4) << path;
    s.values.resize(static_cast<std::size_t>(in->spec().width) * in->spec().height * 4);
    EXPECT_TRUE(in->read_image(0, 0, 0, 4, OIIO::TypeDesc::FLOAT, s.values.data())) << path;
    s.markedUnassociated = in->spec().get_int_attribute("oiio:UnassociatedAlpha", 0) != 0;
    return s;
}

std::vector<float> associate(std::vector<float> v) {
    for (std::size_t i = 0; i < v.size(); i += 4)
        for (int c = 0; c < 3; ++c) v[i + c] *= v[i + 3];
    return v;
}

// The most two values of the depth may differ by: one code value, or for half floats their own
// step at the value (11 significant bits), which is coarser than 16 bits above 1/32.
float tolerance(int bits, float value) {
    if (bits == 0) return std::max(1.0f / 65535.0f, std::fabs(value) / 1024.0f) + 1.0f / 65535.0f;
    return 1.0f / (bits == 16 ? 65535.0f : 255.0f) + 1.0e-6f;
}

// Every sample of the columns from `from` on within the tolerance; the first few misses reported.
void expectClose(const std::vector<float> &got, const std::vector<float> &want, int bits, int from,
                 const std::string &what) {
    ASSERT_EQ(got.size(), want.size()) << what;
    int misses = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = from; x < kWidth; ++x) {
            for (int c = 0; c < 4; ++c) {
                const std::size_t i = (static_cast<std::size_t>(y) * kWidth + x) * 4 + c;
                if (std::fabs(got[i] - want[i]) <= tolerance(bits, want[i])) continue;
                ADD_FAILURE() << what << ": (" << x << ", " << y << ") channel " << c << " is " << got[i]
                              << ", expected " << want[i];
                if (++misses == 5) return;
            }
        }
    }
}

struct Format {
    const char *extension;
    int bits;  // the render's depth; 0 in the tolerance for half floats
    OIIO::TypeDesc type;
    bool associated;  // what the format stores
};

const Format kFormats[] = {
    {"png", 8, OIIO::TypeDesc::UINT8, false},   {"png", 16, OIIO::TypeDesc::UINT16, false},
    {"tif", 8, OIIO::TypeDesc::UINT8, false},   {"tif", 16, OIIO::TypeDesc::UINT16, false},
    {"exr", 16, OIIO::TypeDesc::HALF, true},
};

std::string name(const Format &f) { return std::string(f.extension) + " " + std::to_string(f.bits); }
int toleranceBits(const Format &f) { return f.type == OIIO::TypeDesc::HALF ? 0 : f.bits; }

class AlphaFormats : public ::testing::Test {
protected:
    std::string file(const std::string &n) const { return dir_.file(n); }
    void render(const std::vector<std::string> &args) {
        const ToolResult r = runTool(args);
        ASSERT_TRUE(r.exited && r.status == 0) << r.err;
    }
    TempDir dir_;
};

}  // namespace

// A straight PNG rendered into each format stores what the format means (straight, or associated
// for OpenEXR), and rendered back to PNG comes back within a code value of what went in.
TEST_F(AlphaFormats, GradientOutsideTheGlassStoresAsTheFormatMeansAndComesBack) {
    for (const Format &f : kFormats) {
        SCOPED_TRACE(name(f));
        const std::string input = file("in.png"), output = file(std::string("out.") + f.extension);
        ASSERT_TRUE(writeStored(input, gradient(), f.bits == 16 ? OIIO::TypeDesc::UINT16 : OIIO::TypeDesc::UINT8, false));
        const std::vector<float> in = readStored(input).values;
        render({"--mask", kCornerGlass, "--depth", std::to_string(f.bits), input, output});
        const Stored out = readStored(output);
        EXPECT_EQ(out.markedUnassociated, !f.associated);
        expectClose(out.values, f.associated ? associate(in) : in, toleranceBits(f), kOutside, "stored");

        render({"--mask", kCornerGlass, "--depth", std::to_string(f.bits), output, file("back.png")});
        expectClose(readStored(file("back.png")).values, in, toleranceBits(f), kOutside, "back");
    }
}

// With every strength at 0 each format comes out as it went in, alpha included; and a TIFF storing
// associated colour (unmarked, as most tools write it) is made straight on reading.
TEST_F(AlphaFormats, AllControlsAtZeroReturnTheInputInEveryFormat) {
    const std::vector<float> in = gradient();
    for (const Format &f : kFormats) {
        SCOPED_TRACE(name(f));
        const std::string input = file(std::string("in.") + f.extension), output = file(std::string("out.") + f.extension);
        ASSERT_TRUE(writeStored(input, in, f.type, f.associated));
        std::vector<std::string> args = {"--mask", kCornerGlass, "--depth", std::to_string(f.bits)};
        args.insert(args.end(), kPassThrough.begin(), kPassThrough.end());
        args.insert(args.end(), {input, output});
        render(args);
        expectClose(readStored(output).values, readStored(input).values, toleranceBits(f), 0, "unchanged");
    }
    for (int bits : {8, 16}) {
        SCOPED_TRACE("associated tif " + std::to_string(bits));
        ASSERT_TRUE(writeStored(file("assoc.tif"), in, bits == 16 ? OIIO::TypeDesc::UINT16 : OIIO::TypeDesc::UINT8, true));
        std::vector<std::string> args = {"--mask", kCornerGlass};
        args.insert(args.end(), kPassThrough.begin(), kPassThrough.end());
        args.insert(args.end(), {file("assoc.tif"), file("straight.png")});
        render(args);
        // Dividing by alpha widens the file's rounding (of colour and of alpha, half a step each) by
        // 1 / alpha, and the result is rounded again: within (1 / alpha + 1) code values.
        const std::vector<float> got = readStored(file("straight.png")).values;
        // At 16 bits a code value of the host's 0..32768 is two of the file's.
        const float step = bits == 16 ? 2.0f / 65535.0f : 1.0f / 255.0f;
        for (std::size_t i = 0; i < in.size(); ++i) {
            const float alpha = in[i - i % 4 + 3];
            const float allowed = i % 4 == 3 ? step : step * (1.0f / alpha + 1.0f) + 1.0e-6f;
            ASSERT_NEAR(got[i], in[i], allowed) << "sample " << i;
        }
    }
}

// Values a floating-point file holds beyond 0..1 are clipped, and the tool says so once.
TEST_F(AlphaFormats, ValuesBeyondTheRangeAreClippedAndSaidAloud) {
    std::vector<float> hot = gradient();
    hot[0] = 1.56f;   // red above white (0.78 as stored, associated with alpha 0.5)
    hot[5] = -0.25f;  // green below black
    ASSERT_TRUE(writeStored(file("hot.exr"), hot, OIIO::TypeDesc::HALF, true));
    std::vector<std::string> args = {"--mask", kCornerGlass};
    args.insert(args.end(), kPassThrough.begin(), kPassThrough.end());
    args.insert(args.end(), {file("hot.exr"), file("out.png")});
    const ToolResult r = runTool(args);
    ASSERT_TRUE(r.exited && r.status == 0) << r.err;
    EXPECT_NE(r.err.find("hot.exr holds values above 1.0 and below 0; the render is 16-bit and they are clipped"),
              std::string::npos)
        << r.err;
    const std::vector<float> out = readStored(file("out.png")).values;
    EXPECT_EQ(out[0], 1.0f);
    EXPECT_EQ(out[5], 0.0f);

    // A 16-bit PNG rendered at 8 bits is rounded, and said; at 16 bits nothing is said.
    ASSERT_TRUE(writeStored(file("deep.png"), gradient(), OIIO::TypeDesc::UINT16, false));
    const ToolResult eight = runTool({"--depth", "8", "--mask", kCornerGlass, file("deep.png"), file("o8.png")});
    EXPECT_NE(eight.err.find("deep.png holds 16-bit samples finer than the render's steps; the render is 8-bit"),
              std::string::npos)
        << eight.err;
    const ToolResult sixteen = runTool({"--mask", kCornerGlass, file("deep.png"), file("o16.png")});
    EXPECT_EQ(sixteen.err, "");
}

// Where alpha is 0, an associated file's colour is light that covers nothing and is kept as stored,
// into OpenEXR as into PNG; a straight file's colour there is no light, and goes into OpenEXR as 0.
TEST_F(AlphaFormats, ColourWhereAlphaIsZeroKeepsItsMeaning) {
    struct Case {
        const char *input, *output;
        float stored;  // the output's colour where alpha is 0
    };
    const Case cases[] = {{"clear.exr", "out.exr", 0.5f}, {"clear.exr", "out.png", 0.5f}, {"clear.png", "out.exr", 0.0f}};
    std::vector<float> clear = gradient();
    for (std::size_t i = 0; i < clear.size(); i += 8) clear[i] = clear[i + 1] = clear[i + 2] = 0.5f, clear[i + 3] = 0.0f;
    // The associated file holds 0.5 where alpha is 0, as the straight one does.
    std::vector<float> stored = associate(clear);
    for (std::size_t i = 0; i < clear.size(); i += 8) stored[i] = stored[i + 1] = stored[i + 2] = 0.5f;
    ASSERT_TRUE(writeAsGiven(file("clear.exr"), stored, OIIO::TypeDesc::HALF, false));
    ASSERT_TRUE(writeStored(file("clear.png"), clear, OIIO::TypeDesc::UINT16, false));
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.input) + " to " + c.output);
        std::vector<std::string> args = {"--mask", kCornerGlass, "--depth", "16"};
        args.insert(args.end(), kPassThrough.begin(), kPassThrough.end());
        args.insert(args.end(), {file(c.input), file(c.output)});
        render(args);
        const Stored out = readStored(file(c.output));
        ASSERT_EQ(out.values.size(), clear.size());
        for (std::size_t i = 0; i < clear.size(); i += 8) {
            ASSERT_EQ(out.values[i + 3], 0.0f) << "pixel " << i / 4;
            for (int ch = 0; ch < 3; ++ch) ASSERT_NEAR(out.values[i + ch], c.stored, 1.0e-4f) << "pixel " << i / 4;
        }
    }
}

// A floating-point file's values are checked against the steps the render really has: the host's
// 0..32768 at 16 bits, 0..255 at 8. Only values between them are said to be rounded.
TEST_F(AlphaFormats, ValuesOnTheRendersStepsAreNotSaidToBeRounded) {
    struct Case {
        std::vector<float> values;
        int bits;
        bool rounded;
    };
    const Case cases[] = {
        {{0.25f, 0.5f, 1.0f, 3.0f / 32768.0f}, 16, false},
        {{0.25f, 0.3f}, 16, true},
        {{1.0f / 65535.0f}, 16, true},
        {{51.0f / 255.0f, 1.0f}, 8, false},
        {{0.5f}, 8, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.values.back()) + " at " + std::to_string(c.bits));
        std::vector<float> opaque;
        for (int p = 0; p < kWidth * kHeight; ++p) {
            const float v = c.values[static_cast<std::size_t>(p) % c.values.size()];
            opaque.insert(opaque.end(), {v, v, v, 1.0f});
        }
        ASSERT_TRUE(writeStored(file("steps.exr"), opaque, OIIO::TypeDesc::FLOAT, true));
        const ToolResult r =
            runTool({"--depth", std::to_string(c.bits), "--mask", kCornerGlass, file("steps.exr"), file("o.png")});
        ASSERT_TRUE(r.exited && r.status == 0) << r.err;
        EXPECT_EQ(r.err.find("finer than the render's steps") != std::string::npos, c.rounded) << r.err;
    }
}

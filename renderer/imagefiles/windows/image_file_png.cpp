// The image files of the Windows build: PNG only, through png_codec (the Linux build has its own
// PNG codec and OpenImageIO, image_file_read.cpp and image_file_write.cpp). Same worlds, same
// scaling, same messages' form.
#include <algorithm>
#include <cctype>

#include "renderer/imagefiles/channel_scale.h"
#include "renderer/imagefiles/image_file.h"
#include "renderer/imagefiles/input_error.h"
#include "renderer/imagefiles/portable_png/png_codec.h"
#include "renderer/imagefiles/regular_file.h"
#include "renderer/imagefiles/sample_range_note.h"
#include "renderer/imagefiles/regular_file.h"

namespace vellora_render {

namespace {

const char kPngOnly[] = "this build writes PNG files only (use .png)";

bool namesPng(const std::string &path) {
    // A path of fewer than four characters gives an empty extension; without the test, size() - 4
    // would wrap round to a huge position and substr would throw.
    std::string extension = path.size() >= 4 ? path.substr(path.size() - 4) : "";
    // Lower case first, so that "FRAME.PNG" passes as well. The lambda takes unsigned char because
    // tolower is undefined for negative values, which bytes above 127 can be as plain char.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".png";
}

void requirePngName(const std::string &path) {
    if (!namesPng(path)) throw InputError("cannot write " + path + ": " + kPngOnly);
}

void requireReadableFile(const std::string &path) {
    std::uintmax_t size = 0;
    // An empty reason means the file can be read. The size is filled in by the same call and not
    // used here.
    if (std::string why = unreadableFileReason(path, &size); !why.empty())
        throw InputError("cannot read " + path + ": " + why);
}

}  // namespace

ImageShape probeInputImage(const std::string &path, Depth depth) {
    requireReadableFile(path);
    const PngHeader header = readPngHeader(path, kMaxImageSide, kMaxImagePixels);
    // Automatic follows the file's header; Sixteen makes even an 8-bit file deep, and Eight keeps
    // a 16-bit file at 8 bits. Only the header is read, so the shape is known without decoding
    // pixels.
    const bool deep = depth == Depth::Sixteen || (depth == Depth::Automatic && header.sixteen);
    return ImageShape{header.width, header.height, deep};
}

std::unique_ptr<headless::World> readInputImage(const std::string &path, Depth depth) {
    requireReadableFile(path);
    // For Automatic the 0 names no depth, so the depth of the world is taken below from the bits
    // that readPng reports, not from this value.
    const int bits = depth == Depth::Sixteen ? 16 : depth == Depth::Eight ? 8 : 0;
    const PngPixels png = readPng(path, bits, kMaxImageSide, kMaxImagePixels);
    const bool deep = png.bits == 16;
    // png.bits tells the depth delivered, not the file's own, so the header is read again to learn
    // whether 16-bit samples were brought down to 8. A deep result skips this second read.
    if (!deep && readPngHeader(path, kMaxImageSide, kMaxImagePixels).sixteen) {
        SampleRange range;
        range.rounded = true;
        range.held = "16-bit samples";
        saySampleRangeNotes(path, range, deep);
    }
    // Every pixel is set below.
    std::unique_ptr<headless::World> world(new headless::World(png.width, png.height, deep, headless::PixelStart::Unset));
    for (A_long y = 0; y < world->height(); ++y) {
        for (A_long x = 0; x < world->width(); ++x) {
            // Samples lie row after row, four to a pixel: in an image 100 wide, pixel (2, 1)
            // starts at (1 * 100 + 2) * 4 = 408. The cast comes first so that the product is
            // formed in size_t and not in the 32-bit long of Windows.
            const uint16_t *s = &png.samples[(static_cast<size_t>(y) * png.width + x) * 4];
            if (deep) {
                // The host's pixel starts with alpha while the file's samples end with it, so s[3]
                // goes first. Each channel, alpha included, also passes from the file's 16-bit
                // scale to the host's.
                world->pixel16(x, y) = PF_Pixel16{hostFromFile16(s[3]), hostFromFile16(s[0]), hostFromFile16(s[1]),
                                                  hostFromFile16(s[2])};
            } else {
                // Samples are stored in 16 bits even when png.bits is 8; the casts only narrow the
                // type, with no change of scale.
                world->pixel8(x, y) = PF_Pixel{A_u_char(s[3]), A_u_char(s[0]), A_u_char(s[1]), A_u_char(s[2])};
            }
        }
    }
    return world;
}

namespace {

PngPixels worldPixels(const std::string &path, const headless::World &world) {
    // The name is checked before any pixel is copied, so a refused path costs no conversion.
    requirePngName(path);
    PngPixels png;
    png.width = world.width();
    png.height = world.height();
    png.bits = world.deep() ? 16 : 8;
    // The final count is known here, so the push_back calls below never have to reallocate.
    png.samples.reserve(static_cast<size_t>(png.width) * png.height * 4);
    for (A_long y = 0; y < world.height(); ++y) {
        for (A_long x = 0; x < world.width(); ++x) {
            if (world.deep()) {
                const PF_Pixel16 &p = world.pixel16(x, y);
                // Alpha goes last again, the reverse of the order used in readInputImage, and the
                // values return to the file's scale.
                for (A_u_short c : {p.red, p.green, p.blue, p.alpha}) png.samples.push_back(fileFromHost16(c));
            } else {
                const PF_Pixel &p = world.pixel8(x, y);
                for (A_u_char c : {p.red, p.green, p.blue, p.alpha}) png.samples.push_back(c);
            }
        }
    }
    return png;
}

PngPixels mattePixels(const std::string &path, const headless::MatteCopy &matte) {
    // An empty matte is refused before the path is looked at, so with both wrong the message is
    // about the matte.
    if (matte.width <= 0 || matte.height <= 0) throw InputError("cannot write " + path + ": the matte is empty");
    requirePngName(path);
    PngPixels png;
    png.width = matte.width;
    png.height = matte.height;
    png.channels = 1;
    png.bits = matte.deep ? 16 : 8;
    png.samples.assign(matte.alpha.begin(), matte.alpha.end());
    // Scales the copied values in place; 8-bit alpha is already on the file's scale and stays as
    // assigned.
    if (matte.deep) std::transform(png.samples.begin(), png.samples.end(), png.samples.begin(), fileFromHost16);
    return png;
}

}  // namespace

// Returns the reason instead of throwing, with an empty string for a name that is accepted. The
// unnamed flag has no influence on the answer.
std::string outputFormatRefusal(const std::string &path, bool) { return namesPng(path) ? "" : kPngOnly; }

// PNG files are written as the codec writes them: options.png is for the Linux build's encoder.
void writeWorldImage(const std::string &path, const headless::World &world, const WriteOptions &) {
    // The argument is evaluated before writePng starts, so a refused name throws while the file at
    // path is still untouched.
    writePng(path, worldPixels(path, world));
}

void writeMatteImage(const std::string &path, const headless::MatteCopy &matte, const WriteOptions &) {
    writePng(path, mattePixels(path, matte));
}

// Both prepared before either is written, and the matte first, so that a matte that cannot be
// written leaves OUTPUT as it was.
void writeWorldWithMatte(const std::string &path, const headless::World &world, const std::string &mattePath,
                         const headless::MatteCopy &matte, const WriteOptions &) {
    const PngPixels matteFile = mattePixels(mattePath, matte), frameFile = worldPixels(path, world);
    writePng(mattePath, matteFile);
    writePng(path, frameFile);
}

}  // namespace vellora_render

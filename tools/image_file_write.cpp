#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include <OpenImageIO/filesystem.h>
#include <OpenImageIO/imageio.h>

#include "tools/channel_scale.h"
#include "tools/image_file.h"
#include "tools/input_error.h"
#include "tools/staged_file.h"

namespace vellora_render {

namespace {

namespace oiio = OIIO;

// Rows converted and handed to the encoder at a time: a small buffer instead of a second image.
constexpr int kBandRows = 64;

// libpng's row filter that predicts a row from the one above; at zlib's fastest level it gives files
// about as small as trying every filter on every row, in half the time.
constexpr int kPngFilterUp = 32;

// Fills the samples of row y, channels interleaved in the file's order.
template <typename Sample>
using RowFill = std::function<void(int y, Sample *row)>;

void setCompression(oiio::ImageSpec &spec, const WriteOptions &options) {
    if (options.png == PngCompression::Fast) {
        spec.attribute("png:compressionLevel", 1);
        spec.attribute("png:filter", kPngFilterUp);
    } else {
        spec.attribute("png:compressionLevel", 6);  // zlib's default, every filter tried on every row
    }
}

[[noreturn]] void cannotWrite(const std::string &path, const std::string &why) {
    throw InputError("cannot write " + path + ": " + why);
}

template <typename Sample>
bool encodeRows(oiio::ImageOutput &out, const oiio::ImageSpec &spec, const RowFill<Sample> &fill) {
    const std::size_t rowSamples = static_cast<std::size_t>(spec.width) * spec.nchannels;
    std::vector<Sample> band(rowSamples * std::min(kBandRows, spec.height));
    for (int top = 0; top < spec.height; top += kBandRows) {
        const int bottom = std::min(spec.height, top + kBandRows);
        for (int y = top; y < bottom; ++y) fill(y, &band[static_cast<std::size_t>(y - top) * rowSamples]);
        if (!out.write_scanlines(top, bottom, 0, spec.format, band.data())) return false;
    }
    return true;
}

// The usual road: the file is encoded into memory and written out by the staged file, which checks
// every byte; the image library's own writers do not all report a failed write.
template <typename Sample>
void writeEncoded(StagedFile &file, oiio::ImageOutput &out, const oiio::ImageSpec &spec, const RowFill<Sample> &fill) {
    const std::string &path = file.destination();
    std::vector<unsigned char> bytes;
    // Room for incompressible pixels and the format's framing, so that the buffer is not moved while it
    // grows; reserved pages cost no memory until the encoder fills them.
    const std::size_t raw = spec.image_bytes();
    bytes.reserve(raw + raw / 64 + (std::size_t(1) << 16));
    oiio::Filesystem::IOVecOutput memory(bytes);
    if (!out.set_ioproxy(&memory) || !out.open(path, spec)) cannotWrite(path, out.geterror());
    const bool encoded = encodeRows(out, spec, fill);
    if (!out.close() || !encoded) cannotWrite(path, out.geterror());
    file.write(bytes.data(), bytes.size());
    file.commit();
}

// Formats the library writes only by name: into the temporary file, which must then read back whole.
template <typename Sample>
void writeByName(StagedFile &file, oiio::ImageOutput &out, const oiio::ImageSpec &spec, const RowFill<Sample> &fill) {
    const std::string &path = file.destination(), &temporary = file.temporaryPath();
    if (temporary.empty()) cannotWrite(path, "the " + std::string(out.format_name()) + " format can only be written to a file");
    if (!out.open(temporary, spec)) cannotWrite(path, out.geterror());
    const bool encoded = encodeRows(out, spec, fill);
    if (!out.close() || !encoded) cannotWrite(path, out.geterror());
    std::unique_ptr<oiio::ImageInput> in = oiio::ImageInput::open(temporary);
    std::vector<unsigned char> row(static_cast<std::size_t>(spec.width) * spec.nchannels);
    bool whole = in && in->spec().width == spec.width && in->spec().height == spec.height;
    for (int y = 0; whole && y < spec.height; ++y)
        whole = in->read_scanline(y, 0, oiio::TypeDesc::UINT8, row.data());
    if (!whole) cannotWrite(path, "the file written does not read back whole (" + oiio::geterror() + ")");
    file.commitAsIs();
}

template <typename Sample>
void writeImage(const std::string &path, oiio::ImageSpec spec, bool needsAlpha, const WriteOptions &options,
                const RowFill<Sample> &fill) {
    std::unique_ptr<oiio::ImageOutput> out = oiio::ImageOutput::create(path);
    if (!out) cannotWrite(path, oiio::geterror());
    if (needsAlpha && !out->supports("alpha"))
        cannotWrite(path, "the " + std::string(out->format_name()) + " format stores no alpha (use png, tif or exr)");
    setCompression(spec, options);
    StagedFile file(path);  // before encoding, so that an unwritable folder fails at once
    if (out->supports("ioproxy"))
        writeEncoded(file, *out, spec, fill);
    else
        writeByName(file, *out, spec, fill);
}

oiio::ImageSpec worldSpec(const headless::World &world) {
    oiio::ImageSpec spec(world.width(), world.height(), 4, world.deep() ? oiio::TypeDesc::UINT16 : oiio::TypeDesc::UINT8);
    spec.alpha_channel = 3;
    spec.attribute("oiio:UnassociatedAlpha", 1);
    return spec;
}

}  // namespace

void writeWorldImage(const std::string &path, const headless::World &world, const WriteOptions &options) {
    if (world.deep()) {
        writeImage<unsigned short>(path, worldSpec(world), true, options, [&world](int y, unsigned short *row) {
            for (A_long x = 0; x < world.width(); ++x, row += 4) {
                const PF_Pixel16 &p = world.pixel16(x, y);
                row[0] = fileFromHost16(p.red);
                row[1] = fileFromHost16(p.green);
                row[2] = fileFromHost16(p.blue);
                row[3] = fileFromHost16(p.alpha);
            }
        });
    } else {
        writeImage<unsigned char>(path, worldSpec(world), true, options, [&world](int y, unsigned char *row) {
            for (A_long x = 0; x < world.width(); ++x, row += 4) {
                const PF_Pixel &p = world.pixel8(x, y);
                row[0] = p.red;
                row[1] = p.green;
                row[2] = p.blue;
                row[3] = p.alpha;
            }
        });
    }
}

void writeMatteImage(const std::string &path, const headless::MatteCopy &matte, const WriteOptions &options) {
    if (matte.width <= 0 || matte.height <= 0) cannotWrite(path, "the matte is empty");
    oiio::ImageSpec spec(matte.width, matte.height, 1, matte.deep ? oiio::TypeDesc::UINT16 : oiio::TypeDesc::UINT8);
    spec.channelnames = {"Y"};
    spec.alpha_channel = -1;
    const auto rowStart = [&matte](int y) { return matte.alpha.begin() + static_cast<std::ptrdiff_t>(y) * matte.width; };
    if (matte.deep)
        writeImage<unsigned short>(path, spec, false, options, [&](int y, unsigned short *row) {
            std::copy(rowStart(y), rowStart(y) + matte.width, row);
        });
    else
        writeImage<unsigned char>(path, spec, false, options, [&](int y, unsigned char *row) {
            std::transform(rowStart(y), rowStart(y) + matte.width, row,
                           [](A_u_short v) { return static_cast<unsigned char>(v); });
        });
}

}  // namespace vellora_render

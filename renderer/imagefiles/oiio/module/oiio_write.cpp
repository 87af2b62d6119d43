// Encoding through the general image library, into memory where the format allows it.
#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include <OpenImageIO/filesystem.h>
#include <OpenImageIO/imageio.h>

#include "renderer/imagefiles/oiio/module/oiio_codec_parts.h"

namespace vellora_render {

namespace {

namespace oiio = OIIO;

// Rows converted and handed to the encoder at a time: a small buffer instead of a second image.
constexpr int kBandRows = 64;

// Formats whose files hold colour associated with (multiplied by) alpha by their definition. Every
// other format with alpha is written straight, as the worlds hold it; TIFF marks it so.
bool storesAssociated(const oiio::ImageOutput &out) { return std::string(out.format_name()) == "openexr"; }

oiio::ImageSpec specFor(const EncodeSpec &e, bool associated) {
    oiio::ImageSpec spec(e.width, e.height, e.channels, e.sixteen ? oiio::TypeDesc::UINT16 : oiio::TypeDesc::UINT8);
    if (e.channels == 4) {
        spec.alpha_channel = 3;
        if (!associated) spec.attribute("oiio:UnassociatedAlpha", 1);
    } else {
        spec.channelnames = {"Y"};
        spec.alpha_channel = -1;
    }
    return spec;
}

// RGBA samples of the band, colour multiplied by alpha, as floating point. Where alpha is 0 and
// keepTransparent, the colour is the one an associated input stored there (its reader keeps it as
// stored), and goes back as it came.
template <typename Sample>
void associate(const unsigned char *band, std::size_t pixels, float white, bool keepTransparent, float *out) {
    const Sample *samples = reinterpret_cast<const Sample *>(band);
    for (std::size_t p = 0; p < pixels; ++p, samples += 4, out += 4) {
        const float alpha = samples[3] / white;
        const float factor = alpha == 0.0f && keepTransparent ? 1.0f : alpha;
        for (int c = 0; c < 3; ++c) out[c] = samples[c] / white * factor;
        out[3] = alpha;
    }
}

// How the colour goes into the file: straight, or associated with alpha (keepTransparent as in
// EncodeSpec).
struct Storing {
    bool associated = false;
    bool keepTransparent = false;
};

Storing storingFor(const oiio::ImageOutput &out, const EncodeSpec &e) {
    Storing storing;
    storing.associated = e.channels == 4 && storesAssociated(out);
    storing.keepTransparent = e.keepTransparentColour;
    return storing;
}

bool encodeRows(oiio::ImageOutput &out, const oiio::ImageSpec &spec, Storing storing, const RowFill &rows) {
    const bool associated = storing.associated;
    const std::size_t rowBytes = spec.scanline_bytes();
    const std::size_t bandRows = static_cast<std::size_t>(std::min(kBandRows, spec.height));
    std::vector<unsigned char> band(rowBytes * bandRows);
    std::vector<float> associatedBand(associated ? static_cast<std::size_t>(spec.width) * 4 * bandRows : 0);
    for (int top = 0; top < spec.height; top += kBandRows) {
        const int bottom = std::min(spec.height, top + kBandRows);
        for (int y = top; y < bottom; ++y) rows(y, &band[static_cast<std::size_t>(y - top) * rowBytes]);
        if (!associated) {
            if (!out.write_scanlines(top, bottom, 0, spec.format, band.data())) return false;
            continue;
        }
        const std::size_t pixels = static_cast<std::size_t>(spec.width) * static_cast<std::size_t>(bottom - top);
        if (spec.format == oiio::TypeDesc::UINT16)
            associate<unsigned short>(band.data(), pixels, 65535.0f, storing.keepTransparent, associatedBand.data());
        else
            associate<unsigned char>(band.data(), pixels, 255.0f, storing.keepTransparent, associatedBand.data());
        if (!out.write_scanlines(top, bottom, 0, oiio::TypeDesc::FLOAT, associatedBand.data())) return false;
    }
    return true;
}

// Writes through out (opened by the caller) and closes it; the library's error or "".
std::string finish(oiio::ImageOutput &out, const oiio::ImageSpec &spec, Storing storing, const RowFill &rows) {
    const bool encoded = encodeRows(out, spec, storing, rows);
    if (!out.close() || !encoded) return failure(out.geterror());
    return "";
}

}  // namespace

std::string oiioFormat(const std::string &path, FormatInfo *info) {
    const std::unique_ptr<oiio::ImageOutput> out = oiio::ImageOutput::create(path);
    if (!out) return failure(oiio::geterror());
    info->name = out->format_name();
    info->encodesInMemory = out->supports("ioproxy") != 0;
    return "";
}

std::string oiioEncode(const std::string &path, const EncodeSpec &e, const RowFill &rows,
                       std::vector<unsigned char> *bytes) {
    const std::unique_ptr<oiio::ImageOutput> out = oiio::ImageOutput::create(path);
    if (!out) return failure(oiio::geterror());
    const Storing storing = storingFor(*out, e);
    const oiio::ImageSpec spec = specFor(e, storing.associated);
    // Room for incompressible pixels and the format's framing, so that the buffer is not moved while it
    // grows; reserved pages cost no memory until the encoder fills them.
    const std::size_t raw = spec.image_bytes();
    bytes->reserve(raw + raw / 64 + (std::size_t(1) << 16));
    oiio::Filesystem::IOVecOutput memory(*bytes);
    if (!out->set_ioproxy(&memory) || !out->open(path, spec)) return failure(out->geterror());
    return finish(*out, spec, storing, rows);
}

std::string oiioWriteByName(const std::string &path, const std::string &file, const EncodeSpec &e,
                            const RowFill &rows) {
    const std::unique_ptr<oiio::ImageOutput> out = oiio::ImageOutput::create(path);
    if (!out) return failure(oiio::geterror());
    const Storing storing = storingFor(*out, e);
    const oiio::ImageSpec spec = specFor(e, storing.associated);
    if (!out->open(file, spec)) return failure(out->geterror());
    const std::string error = finish(*out, spec, storing, rows);
    if (!error.empty()) return error;
    const std::unique_ptr<oiio::ImageInput> in = oiio::ImageInput::open(file);
    std::vector<unsigned char> row(static_cast<std::size_t>(spec.width) * spec.nchannels);
    bool whole = in && in->spec().width == spec.width && in->spec().height == spec.height;
    for (int y = 0; whole && y < spec.height; ++y) whole = in->read_scanline(y, 0, oiio::TypeDesc::UINT8, row.data());
    if (!whole) return "the file written does not read back whole (" + oiio::geterror() + ")";
    return "";
}

}  // namespace vellora_render

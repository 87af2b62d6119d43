#include <zlib.h>

#include "renderer/imagefiles/input_error.h"
#include "renderer/imagefiles/portable_png/png_codec.h"
#include "renderer/imagefiles/portable_png/whole_file_write.h"

namespace vellora_render {

namespace {

void put32(std::vector<unsigned char> &out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<unsigned char>(v >> shift));
}

// A chunk: length, type, data, and the CRC of type and data.
void appendChunk(std::vector<unsigned char> &png, const char *type, const std::vector<unsigned char> &data) {
    put32(png, static_cast<uint32_t>(data.size()));
    const size_t typeAt = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    put32(png, static_cast<uint32_t>(crc32(0, &png[typeAt], static_cast<uInt>(4 + data.size()))));
}

// Every row behind filter type 0 (none), samples big-endian.
std::vector<unsigned char> scanlines(const PngPixels &p) {
    const size_t rowSamples = static_cast<size_t>(p.width) * p.channels;
    std::vector<unsigned char> raw;
    raw.reserve(static_cast<size_t>(p.height) * (1 + rowSamples * (p.bits / 8)));
    for (int y = 0; y < p.height; ++y) {
        raw.push_back(0);
        const uint16_t *row = &p.samples[y * rowSamples];
        for (size_t i = 0; i < rowSamples; ++i) {
            if (p.bits == 16) raw.push_back(static_cast<unsigned char>(row[i] >> 8));
            raw.push_back(static_cast<unsigned char>(row[i]));
        }
    }
    return raw;
}

std::vector<unsigned char> deflated(const std::string &path, const std::vector<unsigned char> &raw) {
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::vector<unsigned char> out(size);
    if (compress2(out.data(), &size, raw.data(), static_cast<uLong>(raw.size()), 6) != Z_OK)
        throw InputError("cannot write " + path + ": compression failed");
    out.resize(size);
    return out;
}

std::vector<unsigned char> encode(const std::string &path, const PngPixels &p) {
    std::vector<unsigned char> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<unsigned char> header;
    put32(header, static_cast<uint32_t>(p.width));
    put32(header, static_cast<uint32_t>(p.height));
    const unsigned char colourType = p.channels == 4 ? 6 : 0;  // RGBA or grey
    header.insert(header.end(), {static_cast<unsigned char>(p.bits), colourType, 0, 0, 0});
    appendChunk(png, "IHDR", header);
    appendChunk(png, "IDAT", deflated(path, scanlines(p)));
    appendChunk(png, "IEND", {});
    return png;
}

}  // namespace

void writePng(const std::string &path, const PngPixels &pixels) {
    if ((pixels.channels != 1 && pixels.channels != 4) || (pixels.bits != 8 && pixels.bits != 16) ||
        pixels.width <= 0 || pixels.height <= 0 ||
        pixels.samples.size() != static_cast<size_t>(pixels.width) * pixels.height * pixels.channels)
        throw InputError("cannot write " + path + ": no pixels to write");
    const std::vector<unsigned char> png = encode(path, pixels);
    writeWholeFile(path, png.data(), png.size());
}

}  // namespace vellora_render

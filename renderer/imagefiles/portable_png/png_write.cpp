/*
 * Builds a complete PNG in memory, then hands it to writeWholeFile in one call. writePng checks
 * the pixels first, because the functions behind it index the samples by width, height and
 * channels without looking at the buffer's size. encode lays down the signature and three chunks;
 * the data chunk comes from deflatedRows, where a callback supplies rows, PngRowPieces filters
 * them and zlibStreamInPieces compresses them.
 */
#include <algorithm>

#include <zlib.h>

#include "renderer/imagefiles/decoded_image.h"
#include "renderer/imagefiles/input_error.h"
#include "renderer/imagefiles/png_rows/png_file_rows.h"
#include "renderer/imagefiles/png_rows/zlib_pieces.h"
#include "renderer/imagefiles/portable_png/png_codec.h"
#include "renderer/imagefiles/portable_png/whole_file_write.h"
#include "renderer/imagefiles/portable_png/zlib_deflater.h"

namespace vellora_render {

namespace {

// Most significant byte first, as PNG stores its integers: 258 becomes 0, 0, 1, 2.
void put32(std::vector<unsigned char> &out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<unsigned char>(v >> shift));
}

// A chunk: length, type, data, and the CRC of type and data.
void appendChunk(std::vector<unsigned char> &png, const char *type, const std::vector<unsigned char> &data) {
    put32(png, static_cast<uint32_t>(data.size()));
    // An index, not a pointer, since the inserts may move the buffer. The CRC starts here and so
    // leaves out the length before it.
    const size_t typeAt = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    put32(png, static_cast<uint32_t>(crc32(0, &png[typeAt], static_cast<uInt>(4 + data.size()))));
}

// Rows filtered as the Linux writer's fast level filters them, deflated in pieces on every
// processor and joined into one stream (zlib_pieces.h), at zlib's middle level.
std::vector<unsigned char> deflatedRows(const PngPixels &p) {
    EncodeSpec spec;
    spec.width = p.width;
    spec.height = p.height;
    spec.channels = p.channels;
    spec.sixteen = p.bits == 16;
    const std::size_t rowSamples = static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.channels);
    const RowFill rows = [&](int y, void *to) {
        // Row y begins y * width * channels samples in: for RGBA 100 pixels wide, row 2 starts at
        // sample 800.
        const uint16_t *from = &p.samples[static_cast<std::size_t>(y) * rowSamples];
        if (spec.sixteen)
            std::copy(from, from + rowSamples, static_cast<unsigned short *>(to));
        else
            std::transform(from, from + rowSamples, static_cast<unsigned char *>(to),
                           [](uint16_t v) { return static_cast<unsigned char>(v); });
    };
    // The object keeps references to spec and rows, so both must live until the stream is done.
    // Passing the lambda straight in would leave it holding a destroyed temporary RowFill.
    const PngRowPieces pieces(spec, rows, RowFilterChoice::Fast, kPngPieceBytes);
    // Fastest only sets the effort recorded in the zlib header; the compression level is the 6
    // given to makeZlibDeflater.
    return zlibStreamInPieces(
        pieces.count(), ZlibEffort::Fastest, true, [] { return makeZlibDeflater(6); },
        [&pieces](std::size_t i, std::vector<unsigned char> &filtered) { pieces.fill(i, filtered); });
}

std::vector<unsigned char> encode(const PngPixels &p) {
    std::vector<unsigned char> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<unsigned char> header;
    put32(header, static_cast<uint32_t>(p.width));
    put32(header, static_cast<uint32_t>(p.height));
    const unsigned char colourType = p.channels == 4 ? 6 : 0;  // RGBA or grey
    // The three zeros are the compression method (deflate), the filter method (a type byte per
    // row) and no interlacing.
    header.insert(header.end(), {static_cast<unsigned char>(p.bits), colourType, 0, 0, 0});
    appendChunk(png, "IHDR", header);
    appendChunk(png, "IDAT", deflatedRows(p));
    appendChunk(png, "IEND", {});
    return png;
}

}  // namespace

void writePng(const std::string &path, const PngPixels &pixels) {
    // Zero and negative sides are refused before the product is formed, and its first factor
    // widens the rest to size_t.
    if ((pixels.channels != 1 && pixels.channels != 4) || (pixels.bits != 8 && pixels.bits != 16) ||
        pixels.width <= 0 || pixels.height <= 0 ||
        pixels.samples.size() != static_cast<size_t>(pixels.width) * pixels.height * pixels.channels)
        throw InputError("cannot write " + path + ": no pixels to write");
    // Encoding is complete before anything is opened, so an exception in it leaves the destination
    // untouched.
    const std::vector<unsigned char> png = encode(pixels);
    writeWholeFile(path, png.data(), png.size());
}

}  // namespace vellora_render

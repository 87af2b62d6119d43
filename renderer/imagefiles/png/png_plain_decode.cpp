#include "renderer/imagefiles/png/png_plain_decode.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include <libdeflate.h>

#include "renderer/imagefiles/png_rows/png_paeth.h"
#include "renderer/imagefiles/sample_depth.h"

namespace vellora_render {

namespace {

constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

std::uint32_t bigEndian32(const unsigned char *p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

bool readWholeFile(const std::string &path, std::vector<unsigned char> *bytes) {
    std::FILE *file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return false;
    bool ok = std::fseek(file, 0, SEEK_END) == 0;
    const long size = ok ? std::ftell(file) : -1;
    ok = ok && size > 0 && std::fseek(file, 0, SEEK_SET) == 0;
    if (ok) {
        bytes->resize(static_cast<std::size_t>(size));
        ok = std::fread(bytes->data(), 1, bytes->size(), file) == bytes->size();
    }
    std::fclose(file);
    return ok;
}

struct Plain {
    std::uint32_t width = 0, height = 0;
    int channels = 0, bytesPerSample = 0;
    std::vector<unsigned char> compressed;  // the IDAT chunks' data, joined
};

int channelsOf(int colorType) {
    switch (colorType) {
    case 0: return 1;  // grey
    case 2: return 3;  // RGB
    case 4: return 2;  // grey and alpha
    case 6: return 4;  // RGBA
    default: return 0;  // palette, or not a colour type
    }
}

bool readHeader(const unsigned char *data, std::uint32_t length, Plain *plain) {
    if (length != 13) return false;
    plain->width = bigEndian32(data);
    plain->height = bigEndian32(data + 4);
    const int depth = data[8];
    plain->channels = channelsOf(data[9]);
    plain->bytesPerSample = depth / 8;
    const bool standard = data[10] == 0 && data[11] == 0;  // deflate, adaptive filters
    return plain->width > 0 && plain->height > 0 && (depth == 8 || depth == 16) && plain->channels > 0 && standard &&
           data[12] == 0;  // not interlaced
}

// Walks the chunks, every CRC checked; false for anything but a plain file that is whole. The IDAT
// chunks' data is joined at the front of the file's own buffer, which then becomes plain->compressed:
// each chunk's data moves down, never over a byte not yet read, and no second buffer of the file's
// size is needed.
bool parse(std::vector<unsigned char> &file, Plain *plain) {
    if (file.size() < 8 || std::memcmp(file.data(), kSignature, 8) != 0) return false;
    std::size_t at = 8, joined = 0;
    bool header = false;
    while (at + 12 <= file.size()) {
        const std::uint32_t length = bigEndian32(&file[at]);
        if (length > file.size() - at - 12) return false;
        const unsigned char *type = &file[at + 4], *data = &file[at + 8];
        if (libdeflate_crc32(0, type, 4 + length) != bigEndian32(data + length)) return false;
        at += 12 + length;
        if (!header) {
            if (std::memcmp(type, "IHDR", 4) != 0 || !readHeader(data, length, plain)) return false;
            header = true;
        } else if (std::memcmp(type, "IDAT", 4) == 0) {
            std::memmove(&file[joined], data, length);
            joined += length;
        } else if (std::memcmp(type, "tRNS", 4) == 0) {
            return false;  // a transparent colour becomes an alpha channel: libpng's work
        } else if (std::memcmp(type, "IEND", 4) == 0) {
            if (joined == 0) return false;
            file.resize(joined);  // shrinking moves and clears nothing
            plain->compressed = std::move(file);
            return true;
        }
    }
    return false;
}

// Each filter undone in a loop of its own: the first pixel, which has no left neighbour, apart, and
// the row above as zeros for the first row (prior is then a row of zeros). Each reads the filtered
// row `in` and writes `out`, which may be in itself or start before it in the same buffer: every
// byte of in is read before a write at or after its place in out can reach it.
void undoNone(const unsigned char *in, unsigned char *out, std::size_t size) {
    if (out != in) std::memmove(out, in, size);
}

void undoSub(const unsigned char *in, unsigned char *out, std::size_t size, std::size_t bpp) {
    undoNone(in, out, std::min(bpp, size));
    for (std::size_t i = bpp; i < size; ++i) out[i] = static_cast<unsigned char>(in[i] + out[i - bpp]);
}

void undoUp(const unsigned char *in, unsigned char *out, const unsigned char *prior, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) out[i] = static_cast<unsigned char>(in[i] + prior[i]);
}

void undoAverage(const unsigned char *in, unsigned char *out, const unsigned char *prior, std::size_t size,
                 std::size_t bpp) {
    for (std::size_t i = 0; i < bpp && i < size; ++i) out[i] = static_cast<unsigned char>(in[i] + prior[i] / 2);
    for (std::size_t i = bpp; i < size; ++i) out[i] = static_cast<unsigned char>(in[i] + (out[i - bpp] + prior[i]) / 2);
}

void undoPaeth(const unsigned char *in, unsigned char *out, const unsigned char *prior, std::size_t size,
               std::size_t bpp) {
    for (std::size_t i = 0; i < bpp && i < size; ++i) out[i] = static_cast<unsigned char>(in[i] + prior[i]);
    for (std::size_t i = bpp; i < size; ++i)
        out[i] = static_cast<unsigned char>(in[i] + paethPredictor(out[i - bpp], prior[i], prior[i - bpp]));
}

// Undoes the filter of row `in` (its type byte before it) into out, against prior, the row above
// already undone (zeros above the first row).
bool unfilter(const unsigned char *in, unsigned char *out, const unsigned char *prior, std::size_t size,
              std::size_t bpp) {
    switch (in[-1]) {
    case 0: undoNone(in, out, size); return true;
    case 1: undoSub(in, out, size, bpp); return true;
    case 2: undoUp(in, out, prior, size); return true;
    case 3: undoAverage(in, out, prior, size, bpp); return true;
    case 4: undoPaeth(in, out, prior, size, bpp); return true;
    default: return false;
    }
}

struct DecompressorDeleter {
    void operator()(libdeflate_decompressor *d) const { libdeflate_free_decompressor(d); }
};

}  // namespace

bool decodePlainPng(const std::string &path, bool sixteen, DecodedImage *image) {
    Plain plain;
    {
        std::vector<unsigned char> file;
        if (!readWholeFile(path, &file) || !parse(file, &plain)) return false;
    }
    const std::size_t bpp = static_cast<std::size_t>(plain.channels) * plain.bytesPerSample;
    const std::size_t stride = bpp * plain.width;
    const std::size_t rawSize = (stride + 1) * plain.height;
    // A file read at its own depth is undone where it was inflated, each row moved up over the type
    // bytes before it: the samples then need no buffer of their own, and 16-bit ones only a turn
    // into host order where they lie.
    const bool shiftUp = plain.bytesPerSample == (sixteen ? 2 : 1);
    std::unique_ptr<unsigned char[]> raw(new unsigned char[rawSize]);
    const std::unique_ptr<libdeflate_decompressor, DecompressorDeleter> inflater(libdeflate_alloc_decompressor());
    std::size_t inflated = 0;
    if (!inflater || libdeflate_zlib_decompress(inflater.get(), plain.compressed.data(), plain.compressed.size(),
                                                raw.get(), rawSize, &inflated) != LIBDEFLATE_SUCCESS ||
        inflated != rawSize)
        return false;
    plain.compressed = std::vector<unsigned char>();
    const std::size_t outStride = shiftUp ? stride : stride + 1;
    const std::vector<unsigned char> zeros(stride, 0);
    for (std::size_t y = 0; y < plain.height; ++y) {
        const unsigned char *in = &raw[y * (stride + 1) + 1];
        unsigned char *out = &raw[y * outStride + (shiftUp ? 0 : 1)];
        if (!unfilter(in, out, y > 0 ? out - outStride : zeros.data(), stride, bpp)) return false;
    }

    DecodedImage decoded;
    decoded.width = static_cast<int>(plain.width);
    decoded.height = static_cast<int>(plain.height);
    decoded.channels = plain.channels;
    decoded.alphaChannel = plain.channels == 2 ? 1 : plain.channels == 4 ? 3 : -1;
    decoded.sixteen = sixteen;
    if (shiftUp) {
        if (sixteen) bigEndian16InPlace(raw.get(), stride / 2 * plain.height);
        decoded.samples = std::move(raw);
        *image = std::move(decoded);
        return true;
    }
    decoded.allocate();
    const std::size_t rowSamples = static_cast<std::size_t>(plain.width) * plain.channels;
    for (std::size_t y = 0; y < plain.height; ++y) {
        const unsigned char *row = &raw[y * (stride + 1) + 1];
        unsigned char *out = decoded.samples.get() + y * rowSamples * (sixteen ? 2 : 1);
        if (plain.bytesPerSample == 2)
            fromBigEndian16(row, rowSamples, sixteen, out);
        else
            from8(row, rowSamples, sixteen, out);
    }
    *image = std::move(decoded);
    return true;
}

}  // namespace vellora_render

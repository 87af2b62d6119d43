#include "renderer/imagefiles/png/png_encode.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <stdexcept>
#include <vector>

#include <libdeflate.h>

#include "renderer/imagefiles/png/deflate_pieces.h"
#include "renderer/imagefiles/png/png_paeth.h"

namespace vellora_render {

namespace {

constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::size_t kMaxChunk = std::size_t(1) << 20;  // IDAT pieces; any size up to 2^31 - 1 is valid

enum Filter : unsigned char { kNone = 0, kSub = 1, kUp = 2, kAverage = 3, kPaeth = 4 };

void putBigEndian32(unsigned char *to, std::uint32_t v) {
    to[0] = static_cast<unsigned char>(v >> 24);
    to[1] = static_cast<unsigned char>(v >> 16);
    to[2] = static_cast<unsigned char>(v >> 8);
    to[3] = static_cast<unsigned char>(v);
}

void writeChunk(const ByteSink &out, const char type[4], const unsigned char *data, std::size_t size) {
    unsigned char head[8];
    putBigEndian32(head, static_cast<std::uint32_t>(size));
    std::copy(type, type + 4, head + 4);
    std::uint32_t crc = libdeflate_crc32(0, head + 4, 4);
    if (size > 0) crc = libdeflate_crc32(crc, data, size);  // given no buffer, libdeflate starts afresh
    unsigned char tail[4];
    putBigEndian32(tail, crc);
    out(head, sizeof head);
    if (size > 0) out(data, size);
    out(tail, sizeof tail);
}

// One row of file bytes (cur) filtered against the row above (prior, zeros for the first row).
void applyFilter(Filter filter, const unsigned char *cur, const unsigned char *prior, std::size_t size,
                 std::size_t bpp, unsigned char *out) {
    for (std::size_t i = 0; i < size; ++i) {
        const int left = i >= bpp ? cur[i - bpp] : 0, up = prior[i], upLeft = i >= bpp ? prior[i - bpp] : 0;
        int predicted = 0;
        switch (filter) {
        case kNone: break;
        case kSub: predicted = left; break;
        case kUp: predicted = up; break;
        case kAverage: predicted = (left + up) / 2; break;
        case kPaeth: predicted = paethPredictor(left, up, upLeft); break;
        }
        out[i] = static_cast<unsigned char>(cur[i] - predicted);
    }
}

unsigned long long signedSum(const unsigned char *bytes, std::size_t size) {
    unsigned long long sum = 0;
    for (std::size_t i = 0; i < size; ++i) sum += static_cast<unsigned>(std::abs(static_cast<signed char>(bytes[i])));
    return sum;
}

// Filters row cur into out (its filter type byte first).
void filterRow(PngCompression compression, const unsigned char *cur, const unsigned char *prior, std::size_t size,
               std::size_t bpp, unsigned char *out, std::vector<unsigned char> &trial) {
    if (compression == PngCompression::Fast) {
        out[0] = kUp;
        for (std::size_t i = 0; i < size; ++i) out[i + 1] = static_cast<unsigned char>(cur[i] - prior[i]);
        return;
    }
    unsigned long long best = ~0ULL;
    for (Filter f : {kNone, kSub, kUp, kAverage, kPaeth}) {
        applyFilter(f, cur, prior, size, bpp, trial.data());
        const unsigned long long sum = signedSum(trial.data(), size);
        if (sum >= best) continue;
        best = sum;
        out[0] = f;
        std::copy(trial.begin(), trial.begin() + static_cast<std::ptrdiff_t>(size), out + 1);
    }
}

// Row y as the file stores it: 16-bit samples big-endian.
void fileBytes(const EncodeSpec &spec, const std::vector<unsigned short> &samples, unsigned char *to) {
    const std::size_t count = static_cast<std::size_t>(spec.width) * spec.channels;
    if (!spec.sixteen) {
        const unsigned char *bytes = reinterpret_cast<const unsigned char *>(samples.data());
        std::copy(bytes, bytes + count, to);
        return;
    }
    const unsigned short *__restrict from = samples.data();
    unsigned char *__restrict bytes = to;
    for (std::size_t i = 0; i < count; ++i) {
        bytes[2 * i] = static_cast<unsigned char>(from[i] >> 8);
        bytes[2 * i + 1] = static_cast<unsigned char>(from[i]);
    }
}

// Rows first..end-1 filtered, one after another, each behind its filter type byte; the row above
// the first is made again (zeros above the image's first row).
void filterRows(const EncodeSpec &spec, const RowFill &rows, PngCompression compression, int first, int end,
                std::vector<unsigned char> &filtered) {
    const std::size_t bpp = static_cast<std::size_t>(spec.channels) * (spec.sixteen ? 2 : 1);
    const std::size_t stride = bpp * static_cast<std::size_t>(spec.width);
    filtered.resize((stride + 1) * static_cast<std::size_t>(end - first));
    std::vector<unsigned short> samples((stride + 1) / 2 + 1);
    std::vector<unsigned char> lines(2 * stride, 0), trial(stride);
    if (first > 0) {
        rows(first - 1, samples.data());
        fileBytes(spec, samples, &lines[((first + 1) % 2) * stride]);
    }
    for (int y = first; y < end; ++y) {
        unsigned char *cur = &lines[(y % 2) * stride], *prior = &lines[((y + 1) % 2) * stride];
        rows(y, samples.data());
        fileBytes(spec, samples, cur);
        filterRow(compression, cur, prior, stride, bpp, &filtered[static_cast<std::size_t>(y - first) * (stride + 1)],
                  trial);
    }
}

// Pieces of about this many filtered bytes are compressed on their own, several at once.
constexpr std::size_t kPieceBytes = std::size_t(4) << 20;

// Small: libdeflate's most thorough level, 10 to 15 % smaller than Fast at about ten times the cost.
// Fast at 8 bits: libdeflate's fastest level. Fast at 16 bits: no search at all, since the low
// bytes of the samples are noise in which a search finds little: on a UHD photograph with glass the
// fastest search makes the file about a tenth smaller, at about five times the cost, where at 8
// bits it makes it about 30 % smaller.
PieceCoding pieceCoding(const EncodeSpec &spec, PngCompression compression) {
    if (compression == PngCompression::Small) return PieceCoding::Thorough;
    return spec.sixteen ? PieceCoding::Repeats : PieceCoding::Search;
}

}  // namespace

void encodePng(const EncodeSpec &spec, const RowFill &rows, PngCompression compression, bool spread,
               const ByteSink &out) {
    const PieceCoding coding = pieceCoding(spec, compression);
    RowLayout layout;
    layout.pixelBytes = static_cast<std::size_t>(spec.channels) * (spec.sixteen ? 2 : 1);
    layout.rowBytes = 1 + layout.pixelBytes * static_cast<std::size_t>(spec.width);
    // A search's pieces are joined by walking their blocks (deflate_pieces.h), work that a file
    // written while frames render (not spread) is spared by being one piece.
    const bool inPieces = spread || coding == PieceCoding::Repeats;
    const std::size_t rowsWanted = inPieces ? kPieceBytes / layout.rowBytes : static_cast<std::size_t>(spec.height);
    const int rowsPerPiece = static_cast<int>(
        std::max<std::size_t>(1, std::min<std::size_t>(rowsWanted, static_cast<std::size_t>(spec.height))));
    const std::size_t pieces = static_cast<std::size_t>((spec.height + rowsPerPiece - 1) / rowsPerPiece);
    const std::vector<unsigned char> compressed =
        deflatePieces(pieces, coding, layout, spread, [&](std::size_t piece, std::vector<unsigned char> &filtered) {
            const int first = static_cast<int>(piece) * rowsPerPiece;
            filterRows(spec, rows, compression, first, std::min(spec.height, first + rowsPerPiece), filtered);
        });
    const std::size_t compressedSize = compressed.size();

    unsigned char header[13];
    putBigEndian32(header, static_cast<std::uint32_t>(spec.width));
    putBigEndian32(header + 4, static_cast<std::uint32_t>(spec.height));
    header[8] = spec.sixteen ? 16 : 8;
    header[9] = spec.channels == 4 ? 6 : 0;  // RGBA, or grey
    header[10] = header[11] = header[12] = 0;  // deflate, adaptive filters, not interlaced
    out(kSignature, sizeof kSignature);
    writeChunk(out, "IHDR", header, sizeof header);
    for (std::size_t at = 0; at < compressedSize; at += kMaxChunk)
        writeChunk(out, "IDAT", compressed.data() + at, std::min(kMaxChunk, compressedSize - at));
    writeChunk(out, "IEND", nullptr, 0);
}

}  // namespace vellora_render

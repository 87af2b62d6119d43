#include "renderer/imagefiles/png/png_encode.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include <libdeflate.h>

#include "renderer/imagefiles/png/isal_deflater.h"
#include "renderer/imagefiles/png/libdeflate_whole.h"
#include "renderer/imagefiles/png_rows/png_file_rows.h"
#include "renderer/imagefiles/png_rows/zlib_pieces.h"

namespace vellora_render {

namespace {

constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::size_t kMaxChunk = std::size_t(1) << 20;  // IDAT pieces; any size up to 2^31 - 1 is valid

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

// The zlib stream framed as IDAT chunks of kMaxChunk bytes as it comes (the last one holds the rest),
// so that a file's chunks do not depend on how the stream reached them.
class IdatChunks {
public:
    explicit IdatChunks(const ByteSink &out) : out_(out) { chunk_.reserve(kMaxChunk); }

    void add(const unsigned char *data, std::size_t size) {
        while (size > 0) {
            const std::size_t take = std::min(size, kMaxChunk - chunk_.size());
            chunk_.insert(chunk_.end(), data, data + take);
            data += take;
            size -= take;
            if (chunk_.size() == kMaxChunk) flush();
        }
    }

    void flush() {
        if (chunk_.empty()) return;
        writeChunk(out_, "IDAT", chunk_.data(), chunk_.size());
        chunk_.clear();
    }

private:
    const ByteSink &out_;
    std::vector<unsigned char> chunk_;
};

// Fast: ISA-L in pieces, level 2 at 8 bits and level 1 at 16. On the benchmark's UHD frames
// (bench/png_deflate.cpp, one core): at 8 bits level 2 costs what level 1 costs and makes files some
// 3 % smaller, within 3 % of what libdeflate's fastest level makes over the whole frame (level 1: 6 %
// bigger); at 16 bits, whose low bytes are mostly noise, level 1 takes a fifth less time than level 2
// (173 to 212 ms against 212 to 271) for files 0.7 % bigger, 1.2 % over libdeflate's fastest level.
int fastIsalLevel(bool sixteen) { return sixteen ? 1 : 2; }

// Small: libdeflate's most thorough level over the whole stream, on one thread since libdeflate
// cannot flush: its files are some 15 % smaller than ISA-L's most thorough level makes them in
// pieces, which at these frames packs no tighter than its level 2.

}  // namespace

void encodePng(const EncodeSpec &spec, const RowFill &rows, PngCompression compression, bool spread,
               const ByteSink &out) {
    const bool small = compression == PngCompression::Small;
    const PngRowPieces pieces(spec, rows, small ? RowFilterChoice::Best : RowFilterChoice::Fast,
                              small ? 0 : kPngPieceBytes);
    const int level = fastIsalLevel(spec.sixteen);
    const DeflaterMaker deflater = [small, level]() -> std::unique_ptr<PieceDeflater> {
        return small ? makeLibdeflateWhole() : makeIsalDeflater(level);
    };
    unsigned char header[13];
    putBigEndian32(header, static_cast<std::uint32_t>(spec.width));
    putBigEndian32(header + 4, static_cast<std::uint32_t>(spec.height));
    header[8] = spec.sixteen ? 16 : 8;
    header[9] = spec.channels == 4 ? 6 : 0;  // RGBA, or grey
    header[10] = header[11] = header[12] = 0;  // deflate, adaptive filters, not interlaced
    out(kSignature, sizeof kSignature);
    writeChunk(out, "IHDR", header, sizeof header);
    // The stream goes out as it is deflated, piece by piece in order: the file is written while
    // later pieces are still being deflated, and no copy of the whole stream is ever held.
    IdatChunks idat(out);
    zlibStreamInPieces(
        pieces.count(), small ? ZlibEffort::Most : ZlibEffort::Fastest, spread, deflater,
        [&pieces](std::size_t piece, std::vector<unsigned char> &filtered) { pieces.fill(piece, filtered); },
        [&idat](const unsigned char *data, std::size_t size) { idat.add(data, size); });
    idat.flush();
    writeChunk(out, "IEND", nullptr, 0);
}

}  // namespace vellora_render

#include "renderer/imagefiles/png/deflate_pieces.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>
#include <new>
#include <stdexcept>
#include <system_error>
#include <thread>

#include <libdeflate.h>
#include <zlib.h>

#include "renderer/imagefiles/png/deflate_ends.h"
#include "renderer/imagefiles/png/deflate_repeats.h"

namespace vellora_render {

namespace {

struct CompressorDeleter {
    void operator()(libdeflate_compressor *c) const { libdeflate_free_compressor(c); }
};
using Compressor = std::unique_ptr<libdeflate_compressor, CompressorDeleter>;

struct Piece {
    std::vector<unsigned char> deflated;
    std::size_t size = 0;     // bytes of data
    std::uint32_t adler = 1;  // of those bytes
};

// The piece's last block made not the last, and an empty stored block after it: three zero header
// bits, zeros up to the byte's end, then the length 0 and its complement.
void closeOnByteBoundary(std::vector<unsigned char> &deflated) {
    DeflateEnds ends;
    if (!findDeflateEnds(deflated.data(), deflated.size(), &ends))
        throw std::logic_error("the compressor's output is no whole deflate stream");
    deflated[ends.lastBlockBit / 8] &= static_cast<unsigned char>(~(1u << (ends.lastBlockBit % 8)));
    const unsigned used = static_cast<unsigned>(ends.endBit % 8);
    if (used != 0) deflated.back() &= static_cast<unsigned char>((1u << used) - 1);
    // The header's three bits fit in the last byte's unused bits, or need a byte of their own.
    if (used == 0 || used > 5) deflated.push_back(0);
    deflated.insert(deflated.end(), {0x00, 0x00, 0xFF, 0xFF});
}

int libdeflateLevel(PieceCoding coding) { return coding == PieceCoding::Thorough ? 12 : 1; }

void compressPiece(PieceCoding coding, const RowLayout &rows, libdeflate_compressor *compressor,
                   const std::vector<unsigned char> &bytes, bool last, Piece &piece) {
    piece.size = bytes.size();
    piece.adler = libdeflate_adler32(1, bytes.data(), bytes.size());
    if (coding == PieceCoding::Repeats) {
        piece.deflated.clear();
        deflateRepeats(bytes.data(), bytes.size(), rows, last, piece.deflated);
        return;
    }
    piece.deflated.resize(libdeflate_deflate_compress_bound(compressor, bytes.size()));
    const std::size_t size =
        libdeflate_deflate_compress(compressor, bytes.data(), bytes.size(), piece.deflated.data(), piece.deflated.size());
    if (size == 0) throw std::logic_error("the compressor overran its bound");
    piece.deflated.resize(size);
    if (!last) closeOnByteBoundary(piece.deflated);
}

// The zlib header: deflate with a 32 KiB window, and how hard the compressor tried (the fastest
// way, or the most thorough), checked by its remainder modulo 31.
void appendHeader(PieceCoding coding, std::vector<unsigned char> &out) {
    out.insert(out.end(), {0x78, static_cast<unsigned char>(coding == PieceCoding::Thorough ? 0xDA : 0x01)});
}

}  // namespace

std::vector<unsigned char> deflatePieces(std::size_t pieces, PieceCoding coding, const RowLayout &rows, bool spread,
                                         const PieceFill &fill) {
    std::vector<Piece> done(pieces);
    std::vector<std::exception_ptr> errors(pieces);
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        std::vector<unsigned char> bytes;
        const bool search = coding != PieceCoding::Repeats;
        Compressor compressor(search ? libdeflate_alloc_compressor(libdeflateLevel(coding)) : nullptr);
        for (std::size_t i = next++; i < pieces; i = next++) {
            try {
                if (search && !compressor) throw std::bad_alloc();
                fill(i, bytes);
                compressPiece(coding, rows, compressor.get(), bytes, i + 1 == pieces, done[i]);
            } catch (...) {
                errors[i] = std::current_exception();
            }
        }
    };
    const unsigned hardware = spread ? std::max(1u, std::thread::hardware_concurrency()) : 1u;
    std::vector<std::thread> helpers;
    helpers.reserve(hardware);
    for (std::size_t t = 1; t < std::min<std::size_t>(hardware, pieces); ++t) {
        try {
            helpers.emplace_back(work);
        } catch (const std::system_error &) {
            break;  // the threads there are share the pieces
        }
    }
    work();
    for (std::thread &t : helpers) t.join();
    for (const std::exception_ptr &error : errors)
        if (error) std::rethrow_exception(error);

    std::vector<unsigned char> out;
    std::size_t total = 6;
    for (const Piece &p : done) total += p.deflated.size();
    out.reserve(total);
    appendHeader(coding, out);
    uLong adler = 1;
    for (const Piece &p : done) {
        out.insert(out.end(), p.deflated.begin(), p.deflated.end());
        adler = adler32_combine(adler, p.adler, static_cast<z_off_t>(p.size));
    }
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<unsigned char>(adler >> shift));
    return out;
}

}  // namespace vellora_render

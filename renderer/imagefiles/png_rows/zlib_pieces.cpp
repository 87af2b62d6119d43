#include "renderer/imagefiles/png_rows/zlib_pieces.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <new>
#include <system_error>
#include <thread>

#include <zlib.h>

namespace vellora_render {

namespace {

struct Piece {
    std::vector<unsigned char> deflated;
    std::size_t size = 0;     // bytes of data
    std::uint32_t adler = 1;  // of those bytes
};

// Deflate with a 32 KiB window; FLEVEL records the effort; FCHECK makes the two bytes, read as one
// big-endian number, a multiple of 31.
void appendHeader(ZlibEffort effort, std::vector<unsigned char> &out) {
    const unsigned cmf = 0x78, flevel = effort == ZlibEffort::Most ? 3u : 0u;
    unsigned flg = flevel << 6;
    flg += 31 - (cmf * 256 + flg) % 31;
    out.insert(out.end(), {static_cast<unsigned char>(cmf), static_cast<unsigned char>(flg)});
}

}  // namespace

std::vector<unsigned char> zlibStreamInPieces(std::size_t pieces, ZlibEffort effort, bool spread,
                                              const DeflaterMaker &makeDeflater, const PieceFill &fill) {
    // No piece at all still makes a stream: one empty final block.
    const std::size_t count = std::max<std::size_t>(pieces, 1);
    std::vector<Piece> done(count);
    std::vector<std::exception_ptr> errors(count);
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        std::vector<unsigned char> bytes;
        std::unique_ptr<PieceDeflater> deflater;
        for (std::size_t i = next++; i < count; i = next++) {
            try {
                if (!deflater) deflater = makeDeflater();
                // fill resizes the buffer to the piece, which it writes whole: a buffer kept from
                // piece to piece is not filled with zeros first.
                if (i < pieces)
                    fill(i, bytes);
                else
                    bytes.clear();
                done[i].size = bytes.size();
                done[i].adler = deflater->deflate(bytes, i + 1 == count, done[i].deflated);
            } catch (...) {
                errors[i] = std::current_exception();
            }
        }
    };
    const unsigned hardware = spread ? std::max(1u, std::thread::hardware_concurrency()) : 1u;
    std::vector<std::thread> helpers;
    helpers.reserve(hardware);
    for (std::size_t t = 1; t < std::min<std::size_t>(hardware, count); ++t) {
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

    std::size_t total = 6;
    for (const Piece &p : done) total += p.deflated.size();
    std::vector<unsigned char> out;
    out.reserve(total);
    appendHeader(effort, out);
    uLong adler = 1;
    for (const Piece &p : done) {
        out.insert(out.end(), p.deflated.begin(), p.deflated.end());
        adler = adler32_combine(adler, p.adler, static_cast<z_off_t>(p.size));
    }
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<unsigned char>(adler >> shift));
    return out;
}

}  // namespace vellora_render

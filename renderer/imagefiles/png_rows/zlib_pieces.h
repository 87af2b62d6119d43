// One zlib stream compressed in pieces on several threads. The data is cut into pieces (their bytes
// made by the caller, on the thread that compresses them); each piece is deflated on its own and
// every piece but the last ends with a full flush, which closes it on a byte boundary with no match
// reaching back into it, so the pieces join by plain concatenation behind the zlib header, and the
// Adler-32 of all the data is combined from the pieces'. Each piece costs only a sliver of
// compression, and the stream is the same whatever the number of processors.
//
// The deflate itself is the caller's (PieceDeflater): the Linux writer's is ISA-L, the Windows
// writer's zlib.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace vellora_render {

// Fills bytes with the data of piece i (resizing it as needed); called once per piece, from any
// thread, several pieces at once.
using PieceFill = std::function<void(std::size_t piece, std::vector<unsigned char> &bytes)>;

// A raw deflater, one per thread. deflate appends the raw deflate of bytes to out: as the stream's
// final block when last, else ending in a full flush. It returns the Adler-32 of the bytes, and
// throws std::bad_alloc when its memory cannot be had.
class PieceDeflater {
public:
    virtual ~PieceDeflater() = default;
    virtual std::uint32_t deflate(const std::vector<unsigned char> &bytes, bool last, std::vector<unsigned char> &out) = 0;
};
using DeflaterMaker = std::function<std::unique_ptr<PieceDeflater>()>;

// How hard the deflater tries, as the zlib header records it.
enum class ZlibEffort { Fastest, Most };

// Takes the stream's bytes in order, a run at a time, on any one thread at a time. What it throws
// stops the stream and reaches the caller.
using StreamSink = std::function<void(const unsigned char *data, std::size_t size)>;

// The zlib stream of `pieces` pieces, on every processor when spread (else on the calling thread
// alone), handed to out in order: each piece as soon as it and every piece before it are deflated,
// and let go at once, so that the stream is never held whole. Rethrows what fill, a deflater or out
// throws, and std::bad_alloc; pieces not yet begun are then left alone.
void zlibStreamInPieces(std::size_t pieces, ZlibEffort effort, bool spread, const DeflaterMaker &makeDeflater,
                        const PieceFill &fill, const StreamSink &out);

// The same stream in one buffer.
std::vector<unsigned char> zlibStreamInPieces(std::size_t pieces, ZlibEffort effort, bool spread,
                                              const DeflaterMaker &makeDeflater, const PieceFill &fill);

}  // namespace vellora_render

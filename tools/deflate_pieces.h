// One zlib stream compressed in pieces on several threads. The data is cut into pieces (their bytes
// made by the caller, on the thread that compresses them); each piece is deflated on its own by
// libdeflate, every piece but the last is closed on a byte boundary as a sync flush closes it
// (deflate_ends.h), and the pieces are joined behind the zlib header and before the Adler-32 of all
// the data. A piece's matches reach back no further than its own start, so each costs only a
// sliver of compression; the stream is the same whatever the number of processors, and one piece
// gives the bytes of a single libdeflate call.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

namespace vellora_render {

// Fills bytes with the data of piece i (resizing it as needed); called once per piece, from any
// thread, several pieces at once.
using PieceFill = std::function<void(std::size_t piece, std::vector<unsigned char> &bytes)>;

// The whole zlib stream of `pieces` pieces at libdeflate's `level`. Throws std::bad_alloc when its
// buffers or compressors cannot be had, and rethrows what fill throws.
std::vector<unsigned char> deflatePieces(std::size_t pieces, int level, const PieceFill &fill);

}  // namespace vellora_render

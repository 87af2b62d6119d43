// One zlib stream compressed in pieces on several threads. The data is cut into pieces (their bytes
// made by the caller, on the thread that compresses them); each piece is deflated on its own, every
// piece but the last is closed on a byte boundary as a sync flush closes it, and the pieces are
// joined behind the zlib header and before the Adler-32 of all the data. A piece's matches reach
// back no further than its own start, so each costs only a sliver of compression; the stream is the
// same whatever the number of processors.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "renderer/imagefiles/png/deflate_repeats.h"

namespace vellora_render {

// Fills bytes with the data of piece i (resizing it as needed); called once per piece, from any
// thread, several pieces at once.
using PieceFill = std::function<void(std::size_t piece, std::vector<unsigned char> &bytes)>;

// How each piece is deflated:
//   Repeats  without a search, repeats of the pixel before and the row above alone
//            (deflate_repeats.h), laid out as `rows` says;
//   Search   by libdeflate at its fastest level, or Thorough at its most thorough; as libdeflate has
//            no flush of its own, the piece's last block is then found by walking its blocks
//            (deflate_ends.h), which costs about half as much again as the fastest level.
enum class PieceCoding { Repeats, Search, Thorough };

// The whole zlib stream of `pieces` pieces, on every processor when spread (else on the calling
// thread alone). Throws std::bad_alloc when its buffers or compressors cannot be had, and rethrows
// what fill throws.
std::vector<unsigned char> deflatePieces(std::size_t pieces, PieceCoding coding, const RowLayout &rows, bool spread,
                                         const PieceFill &fill);

}  // namespace vellora_render

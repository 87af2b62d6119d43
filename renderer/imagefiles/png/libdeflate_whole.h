// Raw deflate of a whole stream in one piece by libdeflate's most thorough level: libdeflate has no
// flush, so its output can only ever be the stream's last (and only) piece.
#pragma once

#include <memory>

#include "renderer/imagefiles/png_rows/zlib_pieces.h"

namespace vellora_render {

// The deflater throws std::bad_alloc when libdeflate's compressor cannot be had, and
// std::logic_error when given a piece that is not the last.
std::unique_ptr<PieceDeflater> makeLibdeflateWhole();

}  // namespace vellora_render

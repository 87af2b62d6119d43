// Raw deflate of a piece by zlib (zlib_pieces.h), for the Windows build, which has no ISA-L: a
// piece that is not the last ends in a full flush.
#pragma once

#include <memory>

#include "renderer/imagefiles/png_rows/zlib_pieces.h"

namespace vellora_render {

// level: zlib's 1 to 9. The deflater throws std::bad_alloc when zlib's state cannot be had.
std::unique_ptr<PieceDeflater> makeZlibDeflater(int level);

}  // namespace vellora_render

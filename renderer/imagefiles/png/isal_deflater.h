// Raw deflate of a piece by ISA-L's igzip (zlib_pieces.h), at its level 1, 2 or 3; a piece that
// is not the last ends in a full flush.
#pragma once

#include <memory>

#include "renderer/imagefiles/png_rows/zlib_pieces.h"

namespace vellora_render {

// level: 1 to 3. The deflater throws std::bad_alloc when its buffers cannot be had.
std::unique_ptr<PieceDeflater> makeIsalDeflater(int level);

}  // namespace vellora_render

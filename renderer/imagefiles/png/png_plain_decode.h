// The common PNG file decoded in one pass with libdeflate, about twice as fast as through libpng:
// not interlaced, 8 or 16 bits, grey, grey and alpha, RGB or RGBA, without a transparency chunk. The
// samples are the ones libpng gives for the same file (png_decode.h reads everything else, and every
// file this cannot read whole, so that its refusal carries libpng's reason).
#pragma once

#include <string>

#include "renderer/imagefiles/decoded_image.h"

namespace vellora_render {

// False, with image untouched, when the file is not such a file or not whole.
bool decodePlainPng(const std::string &path, bool sixteen, DecodedImage *image);

}  // namespace vellora_render

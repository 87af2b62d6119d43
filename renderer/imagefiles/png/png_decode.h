// PNG files read without the start-up cost of the general image library (see oiio_codec.h): the
// common kind in one pass of our own (png_plain_decode.h), every other kind through libpng.
//
// What comes out is what the general library gave for the same file: palettes, grey of fewer than
// 8 bits and transparency chunks expanded (a palette to RGB, or RGBA when it has transparency), 16-bit
// samples in host order, 8-bit files read as 16 bits by v * 257 and 16-bit files read as 8 bits
// rounded to the nearest value. tests/cli/png_decode_encode_test.cpp holds the two side by side.
#pragma once

#include <string>

#include "renderer/imagefiles/decoded_image.h"

namespace vellora_render {

// True when the file starts with the PNG signature (false when it cannot be read at all).
bool hasPngSignature(const std::string &path);

// Throw InputError ("cannot read PATH: why") for a file libpng refuses, and for one too small to hold
// the pixels its header claims (png_data_bound.h): read the header first, and allocate nothing for a
// file it refuses.
FileHeader decodePngHeader(const std::string &path);
DecodedImage decodePng(const std::string &path, bool sixteen);

}  // namespace vellora_render

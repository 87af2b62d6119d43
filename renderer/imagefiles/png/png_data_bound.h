// A PNG file's header can claim any size up to 2^31 - 1 pixels a side, and libpng believes it until
// the data runs out, by which time the image (and the host's world beside it) has been allocated.
// Deflate cannot expand its input more than kMaxInflateRatio times (a 258-byte repeat costs at least
// two bits), so a file too small to hold the claimed pixels at that ratio is refused from its header.
#pragma once

#include <cstdint>
#include <string>

namespace vellora_render {

constexpr std::uint64_t kMaxInflateRatio = 1032;

// Empty when a file of fileBytes can hold width x height pixels of bitsPerPixel bits each; else why
// not, for a message.
std::string pngDataShortfall(std::uint64_t fileBytes, std::uint64_t width, std::uint64_t height, int bitsPerPixel);

}  // namespace vellora_render

#include "renderer/imagefiles/png/png_data_bound.h"

namespace vellora_render {

std::string pngDataShortfall(std::uint64_t fileBytes, std::uint64_t width, std::uint64_t height, int bitsPerPixel) {
    // The pixels' bits alone, without filter bytes or the rounding of rows to bytes, bound interlaced
    // files too. Compared row by row, as the whole image's bits can pass 2^64 (2^31 x 2^31 x 64).
    const std::uint64_t rowBits = width * static_cast<std::uint64_t>(bitsPerPixel);  // below 2^37
    const std::uint64_t mostBits = 8 * (kMaxInflateRatio * fileBytes + kMaxInflateRatio - 1);
    if (height == 0 || rowBits <= mostBits / height) return "";
    return "the file's " + std::to_string(fileBytes) + " bytes cannot hold the " + std::to_string(width) + " x " +
           std::to_string(height) + " pixels its header claims (deflate expands data at most " +
           std::to_string(kMaxInflateRatio) + " times)";
}

}  // namespace vellora_render

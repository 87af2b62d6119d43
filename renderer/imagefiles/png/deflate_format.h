// The tables of the deflate format that both the PNG writer's coder (deflate_repeats.cpp) and its
// walk over libdeflate's blocks (deflate_ends.cpp) read: how copy lengths and distances are coded,
// and the order in which a block's header lists its code-length code.
#pragma once

namespace vellora_render {
namespace deflate_format {

// Copy length symbol 257 + k stands for kLengthBase[k] and up, kLengthExtra[k] bits above it.
constexpr unsigned short kLengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                            31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr unsigned char kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                            2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
// Distance symbol k: kDistanceExtra[k] bits above its base (1, 2, 3, 4, 5, 7, 9, 13, ...).
constexpr unsigned char kDistanceExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                              6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
constexpr unsigned char kCodeLengthOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

}  // namespace deflate_format
}  // namespace vellora_render

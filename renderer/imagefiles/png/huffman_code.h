// Prefix codes as deflate stores them: code lengths fitted to symbol counts, no longer than a
// limit, and complete (every bit pattern begins some code, as zlib's inflate demands of a block's
// codes); then the canonical codes those lengths stand for, bit-reversed, since deflate packs a
// code from its first bit while the rest of the stream fills bytes from their low bit.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vellora_render {

// lengths[i] for the n symbols counted in counts: 0 for a symbol never seen, else from 1 to
// maxLength. At least two symbols must have been seen, and at most 2^maxLength.
void fitCodeLengths(const std::uint32_t *counts, std::size_t n, unsigned maxLength, unsigned char *lengths);

// The canonical code of each symbol (shorter codes first, then by symbol), its bits reversed.
void canonicalCodes(const unsigned char *lengths, std::size_t n, std::uint16_t *codes);

}  // namespace vellora_render

// Where a raw deflate stream's last block begins and where the stream ends, to the bit. Pieces
// compressed apart can then be joined into one stream: each piece but the last has its last block's
// final flag cleared and is closed on a byte boundary by an empty stored block, as a sync flush would
// close it. Bits are counted from the first byte's least significant bit, as deflate packs them.
#pragma once

#include <cstddef>

namespace vellora_render {

struct DeflateEnds {
    std::size_t lastBlockBit = 0;  // the last block's first header bit: its final flag
    std::size_t endBit = 0;        // the bit after the last block's end
};

// Walks the blocks and codes of data (nothing is decompressed). False when data is not one whole
// deflate stream that ends in its final block within its last byte.
bool findDeflateEnds(const unsigned char *data, std::size_t size, DeflateEnds *ends);

}  // namespace vellora_render

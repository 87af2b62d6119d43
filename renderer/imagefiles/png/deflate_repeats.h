// Deflate for filtered image rows, built for speed rather than size. There is no search for
// repeated strings: every four bytes are either a repeat of the pixel before or of the row above,
// or four literals under Huffman codes fitted to the data's own counts. Filtered flat areas are
// runs of zeros, which repeat the pixel before; smooth gradients repeat the row above.
//
// On 16-bit rows, whose low bytes are noise in which a search finds little, files come out about a
// tenth bigger than libdeflate's fastest level makes them, at about a fifth of its time (counting
// the walk over its blocks that joining its pieces needs, deflate_ends.h); on 8-bit rows of a
// photograph they come out some 40 % bigger, which is why 8-bit files keep the search.
#pragma once

#include <cstddef>
#include <vector>

namespace vellora_render {

struct RowLayout {
    std::size_t pixelBytes = 1;  // the distance back to the pixel before
    std::size_t rowBytes = 1;    // to the row above, filter byte included; not looked at beyond the
                                 // format's 32 KiB window
};

// Appends the raw deflate of data to out, ending on a byte boundary: as the stream's final block
// when last, else as a block followed by an empty stored block (as a sync flush ends one), so that
// more pieces can follow it. Throws std::bad_alloc when out cannot grow.
void deflateRepeats(const unsigned char *data, std::size_t size, const RowLayout &layout, bool last,
                    std::vector<unsigned char> &out);

}  // namespace vellora_render

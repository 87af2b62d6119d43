// PNG files encoded by the tool itself: rows filtered as the format defines, the filtered data
// compressed in pieces of rows on all processors (deflate_pieces.h), chunks framed with their CRCs.
// Any PNG decoder reads them; the tests read them with the general image library.
//
// Fast filters every row by the row above ("up"), which at the fastest level compresses about as
// well as choosing per row, and deflates it by libdeflate's fastest level at 8 bits and without a
// search at 16 (deflate_repeats.h); Small chooses the filter of each row by the usual measure (the
// smallest sum of the filtered bytes taken as signed) and compresses at libdeflate's most thorough
// level.
#pragma once

#include <cstddef>
#include <functional>

#include "renderer/imagefiles/decoded_image.h"
#include "renderer/imagefiles/image_file.h"

namespace vellora_render {

using ByteSink = std::function<void(const void *data, std::size_t size)>;

// Hands the whole file to out, in pieces. Throws std::bad_alloc when its buffers cannot be had.
// spread: in pieces on every processor (else in one piece on the calling thread).
void encodePng(const EncodeSpec &spec, const RowFill &rows, PngCompression compression, bool spread,
               const ByteSink &out);

}  // namespace vellora_render

// PNG files encoded by the tool itself: rows filtered as the format defines (png_rows/row_filter.h),
// the filtered data compressed in pieces of rows on all processors and joined into one zlib stream
// (png_rows/zlib_pieces.h), chunks framed with their CRCs. Any PNG decoder reads them; the tests
// read them with the general image library and libpng.
//
// Fast filters every row by the row above and deflates with ISA-L, every piece ending in a full
// flush. Small chooses each row's filter by the usual measure and deflates the whole stream at
// libdeflate's most thorough level (png_encode.cpp gives the measures).
#pragma once

#include <cstddef>
#include <functional>

#include "renderer/imagefiles/decoded_image.h"
#include "renderer/imagefiles/image_file.h"

namespace vellora_render {

using ByteSink = std::function<void(const void *data, std::size_t size)>;

// Hands the file to out, in pieces, as it is made: a throw (std::bad_alloc when its buffers cannot
// be had) can come after part of the file went out.
// spread: in pieces on every processor (else on the calling thread); the file is the same.
void encodePng(const EncodeSpec &spec, const RowFill &rows, PngCompression compression, bool spread,
               const ByteSink &out);

}  // namespace vellora_render

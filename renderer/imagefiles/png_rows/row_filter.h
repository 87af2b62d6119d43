// PNG row filters as the writers apply them, on rows of file bytes (16-bit samples big-endian).
//
// Fast filters every row by the row above ("up"), which at the fastest compression levels packs
// about as well as choosing per row, for a single pass over the bytes. Best chooses each row's
// filter by the usual measure: the smallest sum of the filtered bytes taken as signed.
#pragma once

#include <cstddef>
#include <vector>

namespace vellora_render {

enum class RowFilterChoice { Fast, Best };

// Row cur (size bytes, pixels of pixelBytes bytes) filtered against prior (the row above; zeros
// above the first row) into out: the filter type byte, then size bytes. trial is scratch room,
// kept by the caller from row to row.
void filterPngRow(RowFilterChoice choice, const unsigned char *cur, const unsigned char *prior, std::size_t size,
                  std::size_t pixelBytes, unsigned char *out, std::vector<unsigned char> &trial);

}  // namespace vellora_render

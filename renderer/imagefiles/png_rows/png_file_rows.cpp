/*
 * Cuts an image into pieces of whole rows and filters them for a PNG stream, one extra byte a row
 * for the filter type. The constructor settles the split; fill then makes one piece from the row
 * callback, in file byte order, each row filtered against the one above. Its buffers are local, so
 * no piece depends on another having been filled.
 */
#include "renderer/imagefiles/png_rows/png_file_rows.h"

#include <algorithm>

namespace vellora_render {

namespace {

// A row of samples as the file stores it: 16-bit samples big-endian.
void fileBytes(const EncodeSpec &spec, const std::vector<unsigned short> &samples, unsigned char *__restrict to) {
    const std::size_t count = static_cast<std::size_t>(spec.width) * static_cast<std::size_t>(spec.channels);
    // The callback's 8-bit samples lie packed as bytes in the buffer of shorts, so count is bytes
    // here.
    if (!spec.sixteen) {
        const unsigned char *bytes = reinterpret_cast<const unsigned char *>(samples.data());
        std::copy(bytes, bytes + count, to);
        return;
    }
    const unsigned short *__restrict from = samples.data();
    for (std::size_t i = 0; i < count; ++i) {
        to[2 * i] = static_cast<unsigned char>(from[i] >> 8);
        to[2 * i + 1] = static_cast<unsigned char>(from[i]);
    }
}

}  // namespace

PngRowPieces::PngRowPieces(const EncodeSpec &spec, const RowFill &rows, RowFilterChoice filter, std::size_t pieceBytes)
    : spec_(spec), rows_(rows), filter_(filter) {
    pixelBytes_ = static_cast<std::size_t>(spec.channels) * (spec.sixteen ? 2 : 1);
    stride_ = pixelBytes_ * static_cast<std::size_t>(spec.width);
    const std::size_t height = static_cast<std::size_t>(std::max(spec.height, 0));
    const std::size_t wanted = pieceBytes == 0 ? height : pieceBytes / (stride_ + 1);
    // At least one row, even when a row outgrows pieceBytes or the height is 0.
    rowsPerPiece_ = static_cast<int>(std::max<std::size_t>(1, std::min(wanted, height)));
    // Rounded up: 10 rows at 4 a piece make 3 pieces, the last of 2 rows; height 0 makes none.
    pieces_ = (height + static_cast<std::size_t>(rowsPerPiece_) - 1) / static_cast<std::size_t>(rowsPerPiece_);
}

void PngRowPieces::fill(std::size_t piece, std::vector<unsigned char> &filtered) const {
    const int first = static_cast<int>(piece) * rowsPerPiece_;
    const int end = std::min(spec_.height, first + rowsPerPiece_);
    filtered.resize((stride_ + 1) * static_cast<std::size_t>(end - first));
    std::vector<unsigned short> samples((stride_ + 1) / 2 + 1);
    std::vector<unsigned char> lines(2 * stride_, 0), trial;
    // The row above belongs to the previous piece, so it is fetched again; row 0 keeps the zeros.
    if (first > 0) {
        rows_(first - 1, samples.data());
        fileBytes(spec_, samples, &lines[static_cast<std::size_t>((first + 1) % 2) * stride_]);
    }
    for (int y = first; y < end; ++y) {
        // Two lines swap roles by parity: row 5 overwrites row 3 and finds row 4 in the other.
        unsigned char *cur = &lines[static_cast<std::size_t>(y % 2) * stride_];
        const unsigned char *prior = &lines[static_cast<std::size_t>((y + 1) % 2) * stride_];
        rows_(y, samples.data());
        fileBytes(spec_, samples, cur);
        filterPngRow(filter_, cur, prior, stride_, pixelBytes_,
                     &filtered[static_cast<std::size_t>(y - first) * (stride_ + 1)], trial);
    }
}

}  // namespace vellora_render

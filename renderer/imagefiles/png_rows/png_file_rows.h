// An image's rows as a PNG file's filtered data, cut into pieces of whole rows for
// zlib_pieces.h: each piece is made on its own, from the rows the caller hands over (RowFill), the
// row above its first made again so that the filters see it.
#pragma once

#include <cstddef>
#include <vector>

#include "renderer/imagefiles/decoded_image.h"
#include "renderer/imagefiles/png_rows/row_filter.h"

namespace vellora_render {

// Pieces of about this many filtered bytes: enough to keep every processor busy on a UHD frame,
// large enough that what a piece's fresh start costs in compression stays a sliver.
constexpr std::size_t kPngPieceBytes = std::size_t(4) << 20;

class PngRowPieces {
public:
    // pieceBytes: about this many filtered bytes a piece (at least one row); 0 for one piece.
    PngRowPieces(const EncodeSpec &spec, const RowFill &rows, RowFilterChoice filter, std::size_t pieceBytes);

    std::size_t count() const { return pieces_; }
    // Piece i's filtered rows, each behind its filter type byte; filtered is resized to them.
    void fill(std::size_t piece, std::vector<unsigned char> &filtered) const;

private:
    const EncodeSpec &spec_;
    const RowFill &rows_;
    RowFilterChoice filter_;
    std::size_t pixelBytes_, stride_;
    int rowsPerPiece_;
    std::size_t pieces_;
};

}  // namespace vellora_render

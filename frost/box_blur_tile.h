// The vertical box pass over a tile of up to 64 adjacent columns. The tile's window sums sit side by
// side, so every step reads and writes whole row segments instead of striding down one column.
#pragma once

#include <algorithm>
#include <cstddef>

#include "frost/box_blur_line.h"
#include "frost/box_window_sum.h"
#include "variant/code_paths.h"

VELLORA_NAMESPACE_BEGIN

constexpr long kBoxBlurTileColumns = 64;

inline long boxBlurTileCount(long width) { return (width + kBoxBlurTileColumns - 1) / kBoxBlurTileColumns; }

template <typename Pixel, typename Channel, typename Sum, typename Division>
void boxBlurColumnTile(const Pixel *in, Pixel *out, long width, long height, long tile, long radius,
                       const Division &divide) {
    const long first = tile * kBoxBlurTileColumns;
    const long columns = std::min(kBoxBlurTileColumns, width - first);
    auto row = [&](auto *image, long y) { return image + static_cast<std::ptrdiff_t>(y) * width + first; };

    BoxWindowSum<Sum> sums[kBoxBlurTileColumns];
    for (long k = -radius; k <= radius; ++k) {
        const Pixel *src = row(in, clampToLine(k, height));
        for (long c = 0; c < columns; ++c) sums[c].add(src[c]);
    }
    for (long y = 0; y < height; ++y) {
        Pixel *dst = row(out, y);
        for (long c = 0; c < columns; ++c) dst[c] = sums[c].template average<Pixel, Channel>(divide);
        const Pixel *entering = row(in, clampToLine(y + radius + 1, height));
        const Pixel *leaving = row(in, clampToLine(y - radius, height));
        for (long c = 0; c < columns; ++c) sums[c].slide(entering[c], leaving[c]);
    }
}

VELLORA_NAMESPACE_END

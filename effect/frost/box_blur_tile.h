// The vertical box pass over a tile of up to 64 adjacent columns. The tile's window sums sit side by
// side, one per channel lane, so every step reads and writes whole row segments instead of striding
// down one column.
#pragma once

#include <algorithm>
#include <cstddef>

#include "effect/frost/box_blur_line.h"
#include "effect/frost/box_lanes.h"
#include "effect/variant/code_paths.h"

VELLORA_NAMESPACE_BEGIN

constexpr long kBoxBlurTileColumns = 64;

inline long boxBlurTileCount(long width) { return (width + kBoxBlurTileColumns - 1) / kBoxBlurTileColumns; }

template <typename Pixel, typename Channel, typename Sum, typename Division>
void boxBlurColumnTile(const Pixel *in, Pixel *out, long width, long height, long tile, long radius,
                       const Division &divide) {
    const long first = tile * kBoxBlurTileColumns;
    const long lanes = std::min(kBoxBlurTileColumns, width - first) * kChannelsPerPixel;
    auto row = [&](auto *image, long y) {
        return channelLanes<Channel>(image + static_cast<std::ptrdiff_t>(y) * width + first);
    };

    Sum sums[kBoxBlurTileColumns * kChannelsPerPixel] = {};
    for (long k = -radius; k <= radius; ++k) addLanes(sums, row(in, clampToLine(k, height)), lanes);
    for (long y = 0; y < height; ++y) {
        storeAverages(sums, row(out, y), lanes, divide);
        slideLanes(sums, row(in, clampToLine(y + radius + 1, height)), row(in, clampToLine(y - radius, height)),
                   lanes);
    }
}

VELLORA_NAMESPACE_END

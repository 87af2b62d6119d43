// One box pass along a line of pixels (a row, or a column read with the row stride): a window of
// 2 x radius + 1 pixels slides along, with the line's end pixels repeated beyond its ends.
#pragma once

#include <cstddef>

#include "effect/frost/box_window_sum.h"
#include "effect/variant/code_paths.h"

VELLORA_NAMESPACE_BEGIN

inline long clampToLine(long k, long count) { return k < 0 ? 0 : (k >= count ? count - 1 : k); }

template <typename Pixel, typename Channel, typename Sum, typename Division>
void boxBlurLine(const Pixel *in, Pixel *out, long count, std::ptrdiff_t stride, long radius,
                 const Division &divide) {
    auto at = [&](long k) -> const Pixel & { return in[clampToLine(k, count) * stride]; };
    BoxWindowSum<Sum> sum;
    for (long k = -radius; k <= radius; ++k) sum.add(at(k));
    for (long i = 0; i < count; ++i) {
        out[i * stride] = sum.template average<Pixel, Channel>(divide);
        sum.slide(at(i + radius + 1), at(i - radius));
    }
}

VELLORA_NAMESPACE_END

// Where a bilinear sample at a fractional position reads: its four pixels and the two fractions,
// after the position is clamped to the buffer (positions outside repeat the border pixels). A
// caller that needs only some channels mixes only those; each channel is mixed as the full sample
// mixes it, so the values are the same.
#pragma once

#include "hostapi/pixel_traits.h"
#include "effect/variant/code_paths.h"

VELLORA_NAMESPACE_BEGIN

template <typename Pixel>
struct BilinearFootprint {
    const Pixel *p00;  // (x0, y0)
    const Pixel *p10;  // (x1, y0)
    const Pixel *p01;  // (x0, y1)
    const Pixel *p11;  // (x1, y1)
    double fx;
    double fy;

    // channel is a pointer to a member of Pixel: &Pixel::red and so on.
    template <typename Channel>
    double mix(Channel Pixel::*channel) const {
        const double a00 = p00->*channel, a10 = p10->*channel, a01 = p01->*channel, a11 = p11->*channel;
        const double top = a00 + (a10 - a00) * fx;
        const double bottom = a01 + (a11 - a01) * fx;
        return top * (1 - fy) + bottom * fy;
    }
};

// data must not be null, width and height at least 1.
template <typename Pixel>
inline BilinearFootprint<Pixel> bilinearFootprint(const Pixel *data, long width, long height, long rowbytes,
                                                  double x, double y) {
    // Written so that a NaN position reads the first pixel instead of converting NaN to an index.
    const double xMax = static_cast<double>(width - 1);
    const double yMax = static_cast<double>(height - 1);
    x = x > 0 ? (x < xMax ? x : xMax) : 0;
    y = y > 0 ? (y < yMax ? y : yMax) : 0;
    const long x0 = static_cast<long>(x);
    const long y0 = static_cast<long>(y);
    const long x1 = x0 + 1 < width ? x0 + 1 : x0;
    const long y1 = y0 + 1 < height ? y0 + 1 : y0;
    const Pixel *row0 = pixelAt<Pixel>(data, rowbytes, 0, y0);
    const Pixel *row1 = pixelAt<Pixel>(data, rowbytes, 0, y1);
    return {row0 + x0, row0 + x1, row1 + x0, row1 + x1, x - x0, y - y0};
}

VELLORA_NAMESPACE_END

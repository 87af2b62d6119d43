// Bilinear sampling at a fractional position with full floating-point precision: the kernel mixes
// and tints the samples and converts to the pixel type once at the end.
#pragma once

#include "hostapi/pixel_traits.h"
#include "variant/code_paths.h"

VELLORA_NAMESPACE_BEGIN

// Interpolated channels in the sampled type's own units (0..255 or 0..32768), as stored.
struct VelloraPreciseSample {
    double alpha;
    double red;
    double green;
    double blue;
};

// Positions outside the buffer repeat its border pixels. Null data or an empty buffer reads 0.
template <typename Pixel>
inline VelloraPreciseSample velloraPreciseBilinear(const Pixel *data, long width, long height,
                                                   long rowbytes, double x, double y) {
    if (data == nullptr || width <= 0 || height <= 0) return {0, 0, 0, 0};
    // Written so that a NaN position reads the first pixel instead of converting NaN to an index.
    const double xMax = static_cast<double>(width - 1);
    const double yMax = static_cast<double>(height - 1);
    x = x > 0 ? (x < xMax ? x : xMax) : 0;
    y = y > 0 ? (y < yMax ? y : yMax) : 0;
    const long x0 = static_cast<long>(x);
    const long y0 = static_cast<long>(y);
    const long x1 = x0 + 1 < width ? x0 + 1 : x0;
    const long y1 = y0 + 1 < height ? y0 + 1 : y0;
    const double fx = x - x0;
    const double fy = y - y0;
    const Pixel &p00 = *pixelAt<Pixel>(data, rowbytes, x0, y0);
    const Pixel &p10 = *pixelAt<Pixel>(data, rowbytes, x1, y0);
    const Pixel &p01 = *pixelAt<Pixel>(data, rowbytes, x0, y1);
    const Pixel &p11 = *pixelAt<Pixel>(data, rowbytes, x1, y1);
    auto mix = [fx, fy](double a00, double a10, double a01, double a11) {
        const double top = a00 + (a10 - a00) * fx;
        const double bottom = a01 + (a11 - a01) * fx;
        return top * (1 - fy) + bottom * fy;
    };
    return {mix(p00.alpha, p10.alpha, p01.alpha, p11.alpha), mix(p00.red, p10.red, p01.red, p11.red),
            mix(p00.green, p10.green, p01.green, p11.green), mix(p00.blue, p10.blue, p01.blue, p11.blue)};
}

VELLORA_NAMESPACE_END

// Bilinear sampling at a fractional position with full floating-point precision: the kernel mixes
// and tints the samples and converts to the pixel type once at the end.
#pragma once

#include "hostapi/pixel_traits.h"
#include "effect/optics/bilinear_footprint.h"
#include "effect/variant/code_paths.h"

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
    const BilinearFootprint<Pixel> at = bilinearFootprint(data, width, height, rowbytes, x, y);
    return {at.mix(&Pixel::alpha), at.mix(&Pixel::red), at.mix(&Pixel::green), at.mix(&Pixel::blue)};
}

VELLORA_NAMESPACE_END

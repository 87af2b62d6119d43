// The image seen through the glass at a layer position: the frost backdrop when the frame has one,
// else the input layer. The clear and the frosted image are never blended.
#pragma once

#include "effect/optics/bilinear_footprint.h"
#include "effect/optics/precise_bilinear.h"
#include "effect/render/glass_row_context.h"

VELLORA_NAMESPACE_BEGIN

// The buffer the samples of one frame come from and where it lies in the layer; chosen once per row
// rather than per sample.
template <typename Pixel>
struct BackdropSource {
    const Pixel *data;
    long width;
    long height;
    long rowbytes;
    double left;  // layer position of the buffer's first column and row
    double top;
    bool readable;  // false: no input to sample, every sample reads 0
};

template <typename Pixel>
inline BackdropSource<Pixel> backdropSource(const GlassRowContext<Pixel> &ctx) {
    const FrostROI<Pixel> &frost = ctx.frost;
    if (!frost.pixels.empty()) {
        const long stride = static_cast<long>(frost.width) * static_cast<long>(sizeof(Pixel));
        return {frost.pixels.data(), frost.width, frost.height, stride, static_cast<double>(frost.left),
                static_cast<double>(frost.top), frost.width > 0 && frost.height > 0};
    }
    const PF_LayerDef &input = ctx.input;
    const Pixel *data = reinterpret_cast<const Pixel *>(input.data);
    return {data, input.width, input.height, input.rowbytes, 0.0, 0.0,
            data != nullptr && input.width > 0 && input.height > 0};
}

// The four pixels and fractions of the sample at layer position (px, py); only for a readable source.
template <typename Pixel>
inline BilinearFootprint<Pixel> backdropFootprint(const BackdropSource<Pixel> &source, double px, double py) {
    return bilinearFootprint(source.data, source.width, source.height, source.rowbytes, px - source.left,
                             py - source.top);
}

VELLORA_NAMESPACE_END

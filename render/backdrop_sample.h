// The image seen through the glass at a layer position: the frost backdrop when the frame has one,
// else the input layer. The clear and the frosted image are never blended.
#pragma once

#include "optics/precise_bilinear.h"
#include "render/glass_row_context.h"

VELLORA_NAMESPACE_BEGIN

template <typename Pixel>
inline VelloraPreciseSample sampleBackdrop(const GlassRowContext<Pixel> &ctx, double px, double py) {
    const FrostROI<Pixel> &frost = ctx.frost;
    if (!frost.pixels.empty()) {
        const long stride = static_cast<long>(frost.width) * static_cast<long>(sizeof(Pixel));
        return velloraPreciseBilinear<Pixel>(frost.pixels.data(), frost.width, frost.height, stride,
                                             px - frost.left, py - frost.top);
    }
    const PF_LayerDef &input = ctx.input;
    return velloraPreciseBilinear<Pixel>(static_cast<const Pixel *>(input.data), input.width, input.height,
                                         input.rowbytes, px, py);
}

VELLORA_NAMESPACE_END

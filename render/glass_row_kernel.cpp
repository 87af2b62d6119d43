#include "render/glass_row_kernel.h"

#include "hostapi/pixel_traits.h"
#include "render/glass_color_steps.h"
#include "render/glass_geometry.h"
#include "render/grain_hash.h"
#include "render/refraction_terms.h"
#include "records/field_lookup.h"

VELLORA_NAMESPACE_BEGIN

namespace {

// The input pixel under (x, y), the nearest one for positions beyond the input, transparent black
// without an input.
template <typename Pixel>
Pixel sourcePixel(const PF_LayerDef &input, int x, int y) {
    if (input.data == nullptr || input.width < 1 || input.height < 1) return Pixel{0, 0, 0, 0};
    const long cx = x < 0 ? 0 : (x > input.width - 1 ? input.width - 1 : x);
    const long cy = y < 0 ? 0 : (y > input.height - 1 ? input.height - 1 : y);
    return *pixelAt<Pixel>(static_cast<const void *>(input.data), input.rowbytes, cx, cy);
}

// Clamped to [0, white] with NaN going to 0, then truncated toward zero.
template <typename Pixel>
typename PixelTraits<Pixel>::Channel storedChannel(double v) {
    const double white = PixelTraits<Pixel>::kWhite;
    const double clamped = v > 0 ? (v < white ? v : white) : 0.0;
    return static_cast<typename PixelTraits<Pixel>::Channel>(clamped);
}

// The built colour mixed over the input pixel by the coverage.
template <typename Pixel>
Pixel composeOver(const GlassRowContext<Pixel> &ctx, const GlassPixel &p, const Pixel &src) {
    const double white = PixelTraits<Pixel>::kWhite;
    const double m = glassClamp(ctx.info.mixPercent * 0.01, 0, 1) * p.cov;
    const double alpha = std::max(p.cov * white, static_cast<double>(src.alpha));
    const double red = src.red + (p.colorR - src.red) * m;
    const double green = src.green + (p.colorG - src.green) * m;
    const double blue = src.blue + (p.colorB - src.blue) * m;
    return Pixel{storedChannel<Pixel>(alpha), storedChannel<Pixel>(red), storedChannel<Pixel>(green),
                 storedChannel<Pixel>(blue)};
}

template <typename Pixel, bool EdgeFocus>
Pixel shadeGlassPixel(const GlassRowContext<Pixel> &ctx, const LightStroke &light, GlassPixel &p,
                      const Pixel &src, uint32_t grainNoiseValue) {
    computeDepthTerms(ctx, p);
    computeLensAndCoordinates(ctx, p);
    computeRim(ctx, p);
    computeDirections(ctx, p);
    computeDisplacement(ctx, p);
    if constexpr (EdgeFocus) applyEdgeFocus(ctx, p);
    computeSamplePosition(p);
    refractAndDisperse(ctx, p);
    shadeDepth(ctx, p);
    tintGlassColor(ctx, p);
    addCoolTint(ctx, p);
    addLightStroke(ctx, light, p);
    if (ctx.info.noiseEnabled && ctx.info.noiseAmount > 0) addGrain(ctx, grainNoiseValue, p);
    return composeOver(ctx, p, src);
}

template <typename Pixel, bool EdgeFocus>
void glassRow(const GlassRowContext<Pixel> &ctx, int y) {
    if (ctx.xLast < ctx.xFirst) return;
    const LightStroke light = lightStrokeOf(ctx);
    GrainRowWalk grain(ctx.xFirst, y, grainSeedProduct(ctx.info.noiseSeed));
    for (int x = ctx.xFirst; x <= ctx.xLast; ++x, grain.nextColumn()) {
        Pixel &out = *pixelAt<Pixel>(ctx.output.data, ctx.output.rowbytes, x, y);
        const Pixel src = sourcePixel<Pixel>(ctx.input, x, y);
        GlassPixel p{};
        p.x = x;
        p.y = y;
        p.cov = velloraCoverageAt(ctx.field, x, y);
        if (p.cov <= 0.001) {
            out = src;
            continue;
        }
        out = shadeGlassPixel<Pixel, EdgeFocus>(ctx, light, p, src, grain.noise());
    }
}

}  // namespace

template <bool EdgeFocus>
void render8Impl(const GlassRowContext<PF_Pixel> &ctx, int y) {
    glassRow<PF_Pixel, EdgeFocus>(ctx, y);
}

template <bool EdgeFocus>
void render16Impl(const GlassRowContext<PF_Pixel16> &ctx, int y) {
    glassRow<PF_Pixel16, EdgeFocus>(ctx, y);
}

template void render8Impl<false>(const GlassRowContext<PF_Pixel> &, int);
template void render8Impl<true>(const GlassRowContext<PF_Pixel> &, int);
template void render16Impl<false>(const GlassRowContext<PF_Pixel16> &, int);
template void render16Impl<true>(const GlassRowContext<PF_Pixel16> &, int);

VELLORA_NAMESPACE_END

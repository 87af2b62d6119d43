#include "render/glass_row_kernel.h"

#include "hostapi/pixel_traits.h"
#include "records/field_reader.h"
#include "render/backdrop_sample.h"
#include "render/glass_color_steps.h"
#include "render/glass_frame_terms.h"
#include "render/glass_geometry.h"
#include "render/grain_hash.h"
#include "render/refraction_terms.h"

VELLORA_NAMESPACE_BEGIN

namespace {

// How far around a pixel the kernel reads the field: the falloff's taps reach 2.
constexpr long kKernelFieldReach = 2;

// The input pixels of one row: the nearest row for rows beyond the input, the nearest column for
// columns beyond it, transparent black without an input.
template <typename Pixel>
struct SourceRow {
    const Pixel *pixels = nullptr;
    long lastColumn = 0;

    SourceRow(const PF_LayerDef &input, int y) {
        if (input.data == nullptr || input.width < 1 || input.height < 1) return;
        const long cy = y < 0 ? 0 : (y > input.height - 1 ? input.height - 1 : y);
        pixels = pixelAt<Pixel>(static_cast<const void *>(input.data), input.rowbytes, 0, cy);
        lastColumn = input.width - 1;
    }

    Pixel at(int x) const {
        if (pixels == nullptr) return Pixel{0, 0, 0, 0};
        return pixels[x < 0 ? 0 : (x > lastColumn ? lastColumn : x)];
    }
};

// Clamped to [0, white] with NaN going to 0, then truncated toward zero.
template <typename Pixel>
typename PixelTraits<Pixel>::Channel storedChannel(double v) {
    const double white = PixelTraits<Pixel>::kWhite;
    const double clamped = v > 0 ? (v < white ? v : white) : 0.0;
    return static_cast<typename PixelTraits<Pixel>::Channel>(clamped);
}

// The built colour mixed over the input pixel by the coverage.
template <typename Pixel>
Pixel composeOver(const GlassFrameTerms &t, const GlassPixel &p, const Pixel &src) {
    const double white = PixelTraits<Pixel>::kWhite;
    const double m = t.mixFraction * p.cov;
    const double alpha = std::max(p.cov * white, static_cast<double>(src.alpha));
    const double red = src.red + (p.colorR - src.red) * m;
    const double green = src.green + (p.colorG - src.green) * m;
    const double blue = src.blue + (p.colorB - src.blue) * m;
    return Pixel{storedChannel<Pixel>(alpha), storedChannel<Pixel>(red), storedChannel<Pixel>(green),
                 storedChannel<Pixel>(blue)};
}

// What every pixel of a row reads; held in locals so that the stores of the row's pixels, which may
// alias anything, do not force them to be read again.
template <typename Pixel>
struct RowInputs {
    const GlassRowContext<Pixel> &ctx;
    GlassFrameTerms terms;
    BackdropSource<Pixel> source;
    SourceRow<Pixel> src;
    Pixel *out;
};

template <typename Pixel, bool EdgeFocus, typename Reader>
Pixel shadeGlassPixel(const RowInputs<Pixel> &row, const Reader &reader, GlassPixel &p, const Pixel &src,
                      uint32_t grainNoiseValue) {
    const GlassRowContext<Pixel> &ctx = row.ctx;
    const GlassFrameTerms &t = row.terms;
    computeDepthTerms(ctx, t, reader, p);
    computeLensAndCoordinates(ctx, reader, p);
    computeRim(t, ctx.bevel, p);
    computeDirections(t, ctx.field, p);
    computeDisplacement(t, ctx.info.refraction, ctx.glassScale, p);
    if constexpr (EdgeFocus) applyEdgeFocus(t, p);
    computeSamplePosition(p);
    refractAndDisperse(ctx, t, row.source, p);
    shadeDepth(t, p);
    if (ctx.info.glassColorEnabled) tintGlassColor(t, ctx.colorAmount, p);
    if (ctx.info.coolTintEnabled) addCoolTint(t, ctx.info.coolTintStrength, p);
    if (ctx.info.lightEnabled) addLightStroke(ctx, t, reader, p);
    if (t.grainOn) addGrain(ctx.info.noiseAmount, ctx.colorScale, grainNoiseValue, p);
    return composeOver(t, p, src);
}

// Columns begin..end-1 of row y, all read through one reader.
template <typename Pixel, bool EdgeFocus, typename Reader>
void glassRun(const RowInputs<Pixel> &row, const Reader &reader, int y, int begin, int end, GrainRowWalk &grain) {
    for (int x = begin; x < end; ++x, grain.nextColumn()) {
        const Pixel src = row.src.at(x);
        GlassPixel p{};
        p.x = x;
        p.y = y;
        p.cov = reader.coverage(x, y);
        row.out[x] = p.cov <= 0.001 ? src : shadeGlassPixel<Pixel, EdgeFocus>(row, reader, p, src, grain.noise());
    }
}

template <typename Pixel, bool EdgeFocus>
void glassRow(const GlassRowContext<Pixel> &ctx, int y) {
    if (ctx.xLast < ctx.xFirst) return;
    const RowInputs<Pixel> row{ctx, glassFrameTerms(ctx), backdropSource(ctx), SourceRow<Pixel>(ctx.input, y),
                               pixelAt<Pixel>(ctx.output.data, ctx.output.rowbytes, 0, y)};
    GrainRowWalk grain(ctx.xFirst, y, grainSeedProduct(ctx.info.noiseSeed));
    const FieldDirectWindow window = fieldDirectWindow(ctx.field, kKernelFieldReach);
    forEachFieldRun(ctx.field, window, y, ctx.xFirst, ctx.xLast, [&](const auto &reader, long begin, long end) {
        glassRun<Pixel, EdgeFocus>(row, reader, y, static_cast<int>(begin), static_cast<int>(end), grain);
    });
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

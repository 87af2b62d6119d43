#include "effect/render/glass_row_kernel.h"

#include "hostapi/pixel_traits.h"
#include "effect/records/field_reader.h"
#include "effect/render/backdrop_sample.h"
#include "effect/render/glass_color_steps.h"
#include "effect/render/glass_compose.h"
#include "effect/render/glass_frame_terms.h"
#include "effect/render/glass_geometry.h"
#include "effect/render/glass_lanes.h"
#include "effect/render/grain_hash.h"
#include "effect/render/refraction_terms.h"
#include "effect/variant/wide_vectors.h"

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

// What every glass pixel of a row reads; held in locals so that the stores of the row's pixels,
// which may alias anything, do not force them to be read again.
template <typename Pixel>
struct RowInputs {
    const GlassRowContext<Pixel> &ctx;
    GlassFrameTerms terms;
    RefractionInputs refraction;
    LightInputs light;
    BackdropSource<Pixel> source;
    SourceRow<Pixel> src;
    Pixel *out;

    RowInputs(const GlassRowContext<Pixel> &c, int y)
        : ctx(c),
          terms(glassFrameTerms(c)),
          refraction{terms,          c.field.axisUX,  c.field.axisUY,   c.field.axisVX,    c.field.axisVY,
                     c.bevel,        c.info.refraction, c.glassScale, c.info.dispersion, c.info.scale.x,
                     c.info.scale.y},
          light{terms.light, c.lightCos, c.lightSin, c.info.lightLengthLow, c.info.lightLengthHigh,
                PixelTraits<Pixel>::kWhite},
          source(backdropSource(c)),
          src(c.input, y),
          out(pixelAt<Pixel>(c.output.data, c.output.rowbytes, 0, y)) {}
};

// The plain variant never runs the edge-focus step; the Edge Focus variant runs it when the
// frame's edge focus is above 0 (the driver picks it only then).
template <bool EdgeFocus>
void refraction(const RefractionInputs &in, bool triangle, GlassLanes &g) {
    const bool focus = EdgeFocus && in.terms.edgeFocusOn;
    if (triangle) {
        focus ? refractionLanes<true, true>(in, g) : refractionLanes<true, false>(in, g);
    } else {
        focus ? refractionLanes<false, true>(in, g) : refractionLanes<false, false>(in, g);
    }
}

// The steps of the formulas, each over the whole batch, in their order.
template <typename Pixel, bool EdgeFocus, typename Reader>
void shadeBatch(const RowInputs<Pixel> &row, const Reader &reader, GlassLanes &g) {
    const GlassRowContext<Pixel> &ctx = row.ctx;
    const GlassFrameTerms &t = row.terms;
    readDepths(ctx, reader, g);
    lensAndCoordinates(ctx, t, reader, g);
    refraction<EdgeFocus>(row.refraction, ctx.field.segmentCount == 3, g);
    refractAndDisperse(row.source, ctx.info.scale, g);
    shadeDepth(t, g);
    if (ctx.info.glassColorEnabled) tintGlassColor(t, ctx.colorAmount, g);
    if (ctx.info.coolTintEnabled) addCoolTint(t, ctx.info.coolTintStrength, g);
    if (ctx.info.lightEnabled) {
        readLightDistances(reader, g);
        addLightStroke(row.light, g);
    }
    if (t.grainOn) addGrain(ctx.info.noiseAmount, ctx.colorScale, g);
    composeAndStore(t, g, row.out);
    g.count = 0;
}

// Columns begin..end-1 of row y, all read through one reader: pixels without glass take the input
// pixel, glass pixels are gathered into batches.
template <typename Pixel, bool EdgeFocus, typename Reader>
void glassRun(const RowInputs<Pixel> &row, const Reader &reader, GlassLanes &g, int begin, int end,
              GrainRowWalk &grain) {
    for (int x = begin; x < end; ++x, grain.nextColumn()) {
        const Pixel src = row.src.at(x);
        const double cov = reader.coverage(x, g.y);
        if (cov <= 0.001) {
            row.out[x] = src;
            continue;
        }
        if (!g.add(x, cov, src, grain.noise())) shadeBatch<Pixel, EdgeFocus>(row, reader, g);
    }
    if (g.count > 0) shadeBatch<Pixel, EdgeFocus>(row, reader, g);
}

template <typename Pixel, bool EdgeFocus>
void glassRow(const GlassRowContext<Pixel> &ctx, int y) {
    if (ctx.xLast < ctx.xFirst) return;
    const RowInputs<Pixel> row(ctx, y);
    GlassLanes lanes;
    lanes.y = y;
    GrainRowWalk grain(ctx.xFirst, y, grainSeedProduct(ctx.info.noiseSeed), ctx.info.scale);
    const FieldDirectWindow window = fieldDirectWindow(ctx.field, kKernelFieldReach);
    forEachFieldRun(ctx.field, window, y, ctx.xFirst, ctx.xLast, [&](const auto &reader, long begin, long end) {
        glassRun<Pixel, EdgeFocus>(row, reader, lanes, static_cast<int>(begin), static_cast<int>(end), grain);
    });
}

#if VELLORA_HAS_WIDE_VECTOR_CODE
template <typename Pixel, bool EdgeFocus>
VELLORA_WIDE_VECTOR_CODE void wideGlassRow(const GlassRowContext<Pixel> &ctx, int y) {
    glassRow<Pixel, EdgeFocus>(ctx, y);
}
#endif

template <typename Pixel, bool EdgeFocus>
void anyGlassRow(const GlassRowContext<Pixel> &ctx, int y) {
#if VELLORA_HAS_WIDE_VECTOR_CODE
    if (velloraWideVectors()) {
        wideGlassRow<Pixel, EdgeFocus>(ctx, y);
        return;
    }
#endif
    glassRow<Pixel, EdgeFocus>(ctx, y);
}

}  // namespace

template <bool EdgeFocus>
void render8Impl(const GlassRowContext<PF_Pixel> &ctx, int y) {
    anyGlassRow<PF_Pixel, EdgeFocus>(ctx, y);
}

template <bool EdgeFocus>
void render16Impl(const GlassRowContext<PF_Pixel16> &ctx, int y) {
    anyGlassRow<PF_Pixel16, EdgeFocus>(ctx, y);
}

template void render8Impl<false>(const GlassRowContext<PF_Pixel> &, int);
template void render8Impl<true>(const GlassRowContext<PF_Pixel> &, int);
template void render16Impl<false>(const GlassRowContext<PF_Pixel16> &, int);
template void render16Impl<true>(const GlassRowContext<PF_Pixel16> &, int);

VELLORA_NAMESPACE_END

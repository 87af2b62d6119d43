/*
 * Draws one frame's glass by filling a single row context stage by stage and then running a row
 * kernel over the region around the shape. The context is the shared state: frame values come
 * first, then the frost backdrop, the bevel width and, on the Windows code paths, lookup tables.
 * Each stage reads what earlier ones stored, so their order matters. The rows run last, in a
 * parallel loop that sees the context as const. The two public entries differ just in the pixel
 * type they pass on.
 */
#include "effect/render/render_driver.h"

#include <algorithm>

#include "effect/frost/frost_backdrop.h"
#include "hostapi/pixel_traits.h"
#include "effect/memory/scratch_vectors.h"
#include "effect/optics/depth_falloff.h"
#include "effect/parallel/loop_interrupt.h"
#include "effect/parallel/parallel_for.h"
#include "effect/render/frame_values.h"
#include "effect/render/glass_region.h"
#include "effect/render/glass_row_context.h"
#include "effect/render/glass_row_kernel.h"
#include "effect/render/axis_coordinate_tables.h"
#include "effect/render/shape_sine_memo.h"

VELLORA_NAMESPACE_BEGIN

namespace {

constexpr long kRowGrain = 32768;

// The parts of the frame the driver's stages stand for, in thousandths (the shape had the first
// tenth): the frost backdrop, the Windows code paths' tables, the glass rows.
constexpr A_long kDrawSpanStart = 100;
constexpr A_long kFrostSpanEnd = 500;
constexpr A_long kTablesSpanEnd = 550;
constexpr A_long kProgressEnd = VelloraInterrupt::kProgressTotal;

// Declared without a body, so a pixel type that has no specialization fails to compile.
template <typename Pixel>
struct RowKernels;

template <>
struct RowKernels<PF_Pixel> {
    static void plain(const GlassRowContext<PF_Pixel> &ctx, int y) { render8Impl<false>(ctx, y); }
    static void focused(const GlassRowContext<PF_Pixel> &ctx, int y) { render8Impl<true>(ctx, y); }
};

template <>
struct RowKernels<PF_Pixel16> {
    static void plain(const GlassRowContext<PF_Pixel16> &ctx, int y) { render16Impl<false>(ctx, y); }
    static void focused(const GlassRowContext<PF_Pixel16> &ctx, int y) { render16Impl<true>(ctx, y); }
};

template <typename Pixel>
void fillFrameValues(GlassRowContext<Pixel> &ctx) {
    const GlassInfo &info = ctx.info;
    // The look follows the shape's size in layer pixels, whatever the grid it is drawn on.
    ctx.minExtent = ctx.field.minExtent / info.scale.length;
    ctx.glassScale = computeGlassScale(ctx.minExtent);
    ctx.depthRamp = computeDepthRamp(info.depth);
    ctx.splayAmount = computeFraction(info.splay);
    ctx.colorAmount = computeFraction(info.colorOpacity);
    const LightDirection light = computeLightDirection(info.angle);
    ctx.lightCos = light.cosine;
    ctx.lightSin = light.sine;
    // Color values on the 0 to 255 scale are brought to the deep range: 255 x 32768 / 255 = 32768.
    ctx.colorScale = PixelTraits<Pixel>::kDeep ? 32768.0 / 255.0 : 1.0;
}

template <typename Pixel>
void buildFrostBackdrop(const PF_LayerDef &input, GlassRowContext<Pixel> &ctx) {
    if (!(ctx.info.frost > 0)) return;
    velloraCheckInterrupt(kDrawSpanStart, kFrostSpanEnd);
    // The frost amount is in layer pixels, the blur runs on the render's grid: frost 20 at a scale
    // length of 0.5 is passed on as 10.
    const int radius = computeFrostRadius(ctx.info.frost * ctx.info.scale.length);
    // The backdrop only reads the input world; its signature is the host-facing one.
    buildBoxBlurROI<Pixel, typename PixelTraits<Pixel>::Channel>(const_cast<PF_LayerDef *>(&input), ctx.field,
                                                                 ctx.info, radius, &ctx.frost);
}

template <typename Pixel>
void renderRows(PF_LayerDef &output, GlassRowContext<Pixel> &ctx) {
    const GlassRegion region = computeGlassRegion(ctx.field, output.width, output.height);
    ctx.xFirst = region.xFirst;
    ctx.xLast = region.xLast;
    if (region.yEnd - region.yFirst <= 0) return;
    // Without the tables stage, progress goes straight from the frost span to 550.
    velloraCheckInterrupt(kTablesSpanEnd, kProgressEnd);
    // xLast is inclusive: columns 10 to 109 cost 100. An inverted span still costs 1.
    const long cost = std::max(region.xLast - region.xFirst, 0) + 1;
    const GlassRowContext<Pixel> &rows = ctx;
    // Chosen once per frame, so the kernel gets the choice as a template argument instead of
    // testing it per pixel.
    if (ctx.info.edgeFocus > 0) {
        velloraParallelFor(region.yFirst, region.yEnd, cost, kRowGrain,
                           [&rows](long y) { RowKernels<Pixel>::focused(rows, static_cast<int>(y)); });
    } else {
        velloraParallelFor(region.yFirst, region.yEnd, cost, kRowGrain,
                           [&rows](long y) { RowKernels<Pixel>::plain(rows, static_cast<int>(y)); });
    }
}

// Windows code paths: what the rows read from tables instead of computing it per pixel.
struct FrameTables {
    DepthFalloffBuffer falloff;
    AxisCoordinateTables axes;
    ShapeSineMemo sines;
};

template <typename Pixel>
void buildFrameTables(GlassRowContext<Pixel> &ctx, FrameTables &tables) {
    const VelloraMaskField &field = ctx.field;
    velloraCheckInterrupt(kFrostSpanEnd, kTablesSpanEnd);
    // Needs ctx.bevel, which renderGlass sets just before.
    buildDepthFalloffBuffer(field, ctx.bevel, ctx.info.depth > 0, tables.falloff);
    ctx.falloffBuffer = &tables.falloff;
    buildAxisCoordinateTables(field, tables.axes);
    ctx.axisTables = &tables.axes;
    // Needs the axis tables' enabled flag, so it follows their build. When they are on, the memo
    // stays empty, and memoSine on an empty key simply computes the sine.
    if (!tables.axes.enabled) buildShapeSineMemo(field, tables.sines);
    ctx.sineMemo = &tables.sines;
}

template <typename Pixel>
void renderWithTables(PF_LayerDef &output, GlassRowContext<Pixel> &ctx) {
    // The context keeps pointers into this local, so the rows must finish before it goes out of
    // scope.
    FrameTables tables;
    const ScratchVectorReturn<double> falloff{tables.falloff.values};
    buildFrameTables(ctx, tables);
    renderRows(output, ctx);
}

template <typename Pixel>
void renderGlass(const PF_LayerDef &input, PF_LayerDef &output, const GlassInfo &info,
                 const VelloraMaskField &field) {
    GlassRowContext<Pixel> ctx{output, 0, -1, input, field, info, 0, 0, 0, 0, {}, 0, 0, 0, 0, 0,
                               nullptr, nullptr, nullptr};
    fillFrameValues(ctx);
    // The frame's big buffers serve the next frame.
    const ScratchVectorReturn<Pixel> frost{ctx.frost.pixels};
    buildFrostBackdrop(input, ctx);
    // The curve's width in layer pixels, drawn on the render's grid.
    const double length = info.scale.length;
    // The distance is divided by the scale length to reach layer pixels, and the result is
    // multiplied back: at length 0.5, a maxDistance of 40 enters as 80, and a width of 10 comes
    // out as 5. It reads ctx.minExtent, so fillFrameValues must have run.
    ctx.bevel = velloraDepthFalloffScale(info.depth, ctx.minExtent, field.maxDistance / length, field.segmentCount) *
                length;
    // The branch not taken is never instantiated, so macOS builds make no reference to
    // buildShapeSineMemo, which their module leaves out.
    if constexpr (kWindowsPaths) {
        renderWithTables(output, ctx);
    } else {
        renderRows(output, ctx);
    }
}

}  // namespace

void render8(const PF_LayerDef &input, PF_LayerDef &output, const GlassInfo &info,
             const VelloraMaskField &field) {
    renderGlass<PF_Pixel>(input, output, info, field);
}

void render16(const PF_LayerDef &input, PF_LayerDef &output, const GlassInfo &info,
              const VelloraMaskField &field) {
    renderGlass<PF_Pixel16>(input, output, info, field);
}

VELLORA_NAMESPACE_END

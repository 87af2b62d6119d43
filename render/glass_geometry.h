// Steps of the glass kernel that read the shape: depth terms, lens normal and shape coordinates,
// written over a field reader (records/field_reader.h). The Windows code paths take the falloff
// from the frame's buffer and, when the axes are the image axes, the coordinates and the normal from
// the frame's tables; the values are the same.
#pragma once

#include <cmath>

#include "optics/depth_falloff.h"
#include "optics/lens_normal.h"
#include "render/glass_frame_terms.h"
#include "render/glass_pixel.h"
#include "render/glass_row_context.h"
#include "render/smoothstep.h"

VELLORA_NAMESPACE_BEGIN

template <typename Pixel, typename Reader>
inline double glassFalloff(const GlassRowContext<Pixel> &ctx, const Reader &reader, int x, int y) {
#if VELLORA_WINDOWS_PATHS
    if (ctx.falloffBuffer != nullptr) return velloraDepthFalloffFromBuffer(*ctx.falloffBuffer, x, y);
#endif
    return softDepthFalloffFrom(reader, ctx.field.maxDistance, x, y, ctx.bevel, ctx.info.depth > 0);
}

template <typename Pixel, typename Reader>
inline void computeDepthTerms(const GlassRowContext<Pixel> &ctx, const GlassFrameTerms &t, const Reader &reader,
                              GlassPixel &p) {
    p.insideDist = glassClamp(reader.distance(p.x, p.y), 0, ctx.field.maxDistance);
    p.falloff = glassFalloff(ctx, reader, p.x, p.y);
    p.lensDepth = t.lensDepthFactor * p.falloff * p.cov;
}

#if VELLORA_WINDOWS_PATHS
template <typename Pixel>
inline bool axisTablesCover(const GlassRowContext<Pixel> &ctx, int x, int y) {
    const AxisCoordinateTables *t = ctx.axisTables;
    return t != nullptr && t->enabled && x >= 0 && y >= 0 &&
           static_cast<size_t>(x) < t->columnTable.size() && static_cast<size_t>(y) < t->rowTable.size();
}

// The superellipse normal for axes that coincide with the image axes, from the tabulated terms.
inline void tabulatedLensNormal(const VelloraMaskField &f, const AxisCoordinateEntry &column,
                                const AxisCoordinateEntry &row, GlassPixel &p) {
    const double gx = column.cubed;
    const double gy = row.cubed;
    const double len = std::sqrt(gx * gx + gy * gy);
    if (len < kFlatGradient) {
        p.nx = f.axisVX;
        p.ny = f.axisVY;
    } else {
        p.nx = gx / len;
        p.ny = gy / len;
    }
}
#endif

// The lens normal and the clamped shape coordinates with their sines, per pixel. The superellipse
// normal and the coordinates start from the same scaled offsets, formed once.
template <typename Reader>
inline void computeLensAndCoordinatesAt(const VelloraMaskField &f, const Reader &reader, GlassPixel &p) {
    const ShapeCoordinates c = shapeCoordinates(f, p.x, p.y);
    if (f.segmentCount == 3) {
        distanceGradientNormal(f, reader, p.x, p.y, &p.nx, &p.ny);
    } else {
        superellipseNormal(f, c, &p.nx, &p.ny);
    }
    p.uc = glassClamp(c.s, -1, 1);
    p.vc = glassClamp(c.t, -1, 1);
    p.sinU = std::sin(M_PI * p.uc);
    p.sinV = std::sin(M_PI * p.vc);
}

// Lens normal (step 4) and shape coordinates with the position vector and end weight (step 5).
template <typename Pixel, typename Reader>
inline void computeLensAndCoordinates(const GlassRowContext<Pixel> &ctx, const Reader &reader, GlassPixel &p) {
    const VelloraMaskField &f = ctx.field;
#if VELLORA_WINDOWS_PATHS
    if (axisTablesCover(ctx, p.x, p.y)) {
        const AxisCoordinateEntry &column = ctx.axisTables->columnTable[p.x];
        const AxisCoordinateEntry &row = ctx.axisTables->rowTable[p.y];
        tabulatedLensNormal(f, column, row, p);
        p.uc = column.clamped;
        p.sinU = column.sine;
        p.vc = row.clamped;
        p.sinV = row.sine;
    } else {
        computeLensAndCoordinatesAt(f, reader, p);
    }
#else
    computeLensAndCoordinatesAt(f, reader, p);
#endif
    p.posX = p.uc * f.axisUX + p.vc * f.axisVX;
    p.posY = p.uc * f.axisUY + p.vc * f.axisVY;
    p.edgeU = glassSmoothstep(glassClamp((std::fabs(p.uc) - 0.05) / 0.95, 0, 1));
}

VELLORA_NAMESPACE_END

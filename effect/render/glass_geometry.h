// Steps of the glass kernel that read the shape, over a batch of glass pixels
// (effect/render/glass_lanes.h): the depth terms, then the lens normal and the clamped shape
// coordinates with their sines. Field reads go through a field reader (effect/records/field_reader.h).
// The Windows code paths take the falloff from the frame's buffer and, when the axes are the image
// axes, the coordinates and the normal from the frame's tables; the values are the same.
#pragma once

#include <cmath>

#include "effect/optics/depth_falloff.h"
#include "effect/optics/lens_normal.h"
#include "effect/render/glass_frame_terms.h"
#include "effect/render/glass_lanes.h"
#include "effect/render/glass_row_context.h"
#include "effect/render/shape_axes.h"
#include "effect/render/shape_sine_memo.h"
#include "effect/render/smoothstep.h"

VELLORA_NAMESPACE_BEGIN

// Windows code paths, from the frame's falloff buffer: a batch of consecutive interior pixels in one
// run along the buffer's rows, any other batch pixel by pixel.
inline void falloffsFromBuffer(const DepthFalloffBuffer &buffer, GlassLanes &g) {
    const int first = g.column[0], last = g.column[g.count - 1];
    const bool consecutive = last - first == g.count - 1;
    if (consecutive && !buffer.values.empty() && depthFalloffBufferInterior(buffer, first, g.y) &&
        depthFalloffBufferInterior(buffer, last, g.y)) {
        velloraDepthFalloffRunFromBuffer(buffer, first, g.y, g.count, g.falloff);
        return;
    }
    for (int i = 0; i < g.count; ++i) g.falloff[i] = velloraDepthFalloffFromBuffer(buffer, g.column[i], g.y);
}

// The pixel's inside distance and smoothed falloff, read from the field.
template <typename Pixel, typename Reader>
void readDepths(const GlassRowContext<Pixel> &ctx, const Reader &reader, GlassLanes &g) {
    const double maxDistance = ctx.field.maxDistance;
    for (int i = 0; i < g.count; ++i) g.insideDist[i] = glassClamp(reader.distance(g.column[i], g.y), 0, maxDistance);
    if constexpr (kWindowsPaths) {
        if (ctx.falloffBuffer != nullptr) {
            falloffsFromBuffer(*ctx.falloffBuffer, g);
            return;
        }
    }
    const bool mode = ctx.info.depth > 0;
    for (int i = 0; i < g.count; ++i)
        g.falloff[i] = softDepthFalloffFrom(reader, maxDistance, g.column[i], g.y, ctx.bevel, mode);
}

// Lens depth, the superellipse normal (every shape but the triangle) and the clamped coordinates,
// from offsets formed once for both; see shapeCoordinates and superellipseNormal.
inline void superellipseLanes(const GlassFrameTerms &t, const ShapeAxes &a, GlassLanes &g) {
    const double dy = g.y - a.centroidY;
    for (int i = 0; i < g.count; ++i) {
        g.lensDepth[i] = t.lensDepthFactor * g.falloff[i] * g.cov[i];
        const double dx = g.column[i] - a.centroidX;
        const double s = a.s(dx, dy);
        const double tt = a.t(dx, dy);
        const double s3 = s * s * s / a.halfU;
        const double t3 = tt * tt * tt / a.halfV;
        const double gx = a.axisUX * s3 + a.axisVX * t3;
        const double gy = a.axisUY * s3 + a.axisVY * t3;
        const double len = std::sqrt(gx * gx + gy * gy);
        const bool flat = len < kFlatGradient;
        const double divisor = flat ? 1.0 : len;  // a flat lane divides by 1 and takes the axis instead
        const double nx = gx / divisor, ny = gy / divisor;
        g.nx[i] = flat ? a.axisVX : nx;
        g.ny[i] = flat ? a.axisVY : ny;
        g.uc[i] = glassClamp(s, -1, 1);
        g.vc[i] = glassClamp(tt, -1, 1);
    }
}

// Triangles: the normal from the distance raster's slope.
template <typename Reader>
void triangleLanes(const GlassFrameTerms &t, const VelloraMaskField &f, const Reader &reader, GlassLanes &g) {
    for (int i = 0; i < g.count; ++i) {
        g.lensDepth[i] = t.lensDepthFactor * g.falloff[i] * g.cov[i];
        const ShapeCoordinates c = shapeCoordinates(f, g.column[i], g.y);
        distanceGradientNormal(f, reader, g.column[i], g.y, &g.nx[i], &g.ny[i]);
        g.uc[i] = glassClamp(c.s, -1, 1);
        g.vc[i] = glassClamp(c.t, -1, 1);
    }
}

inline void shapeSines(GlassLanes &g) {
    for (int i = 0; i < g.count; ++i) {
        g.sinU[i] = std::sin(M_PI * g.uc[i]);
        g.sinV[i] = std::sin(M_PI * g.vc[i]);
    }
}

// Windows code paths: the sines from the frame's memo.
inline void rememberedSines(const ShapeSineMemo &memo, GlassLanes &g) {
    for (int i = 0; i < g.count; ++i) {
        g.sinU[i] = memoSine(memo.uKey, memo.uSine, g.column[i], g.uc[i]);
        g.sinV[i] = memoSine(memo.vKey, memo.vSine, g.y, g.vc[i]);
    }
}

template <typename Pixel>
inline bool axisTablesCover(const GlassRowContext<Pixel> &ctx, int x, int y) {
    const AxisCoordinateTables *t = ctx.axisTables;
    return t != nullptr && t->enabled && x >= 0 && y >= 0 &&
           static_cast<size_t>(x) < t->columnTable.size() && static_cast<size_t>(y) < t->rowTable.size();
}

// Windows code paths, axes that are the image axes: the coordinates, their sines and the superellipse
// normal's terms come from the frame's tables. A pixel beyond the tables (none the kernel shades) is
// computed.
template <typename Pixel>
void tabulatedLanes(const GlassRowContext<Pixel> &ctx, const GlassFrameTerms &t, GlassLanes &g) {
    const VelloraMaskField &f = ctx.field;
    for (int i = 0; i < g.count; ++i) {
        const int x = g.column[i];
        g.lensDepth[i] = t.lensDepthFactor * g.falloff[i] * g.cov[i];
        if (!axisTablesCover(ctx, x, g.y)) {
            const ShapeCoordinates c = shapeCoordinates(f, x, g.y);
            superellipseNormal(f, c, &g.nx[i], &g.ny[i]);
            g.uc[i] = glassClamp(c.s, -1, 1);
            g.vc[i] = glassClamp(c.t, -1, 1);
            g.sinU[i] = std::sin(M_PI * g.uc[i]);
            g.sinV[i] = std::sin(M_PI * g.vc[i]);
            continue;
        }
        const AxisCoordinateEntry &column = ctx.axisTables->columnTable[x];
        const AxisCoordinateEntry &row = ctx.axisTables->rowTable[g.y];
        const double len = std::sqrt(column.cubed * column.cubed + row.cubed * row.cubed);
        if (len < kFlatGradient) {
            g.nx[i] = f.axisVX;
            g.ny[i] = f.axisVY;
        } else {
            g.nx[i] = column.cubed / len;
            g.ny[i] = row.cubed / len;
        }
        g.uc[i] = column.clamped;
        g.sinU[i] = column.sine;
        g.vc[i] = row.clamped;
        g.sinV[i] = row.sine;
    }
}

// Lens depth, lens normal (step 4) and the clamped shape coordinates with their sines (step 5).
template <typename Pixel, typename Reader>
void lensAndCoordinates(const GlassRowContext<Pixel> &ctx, const GlassFrameTerms &t, const Reader &reader,
                        GlassLanes &g) {
    const VelloraMaskField &f = ctx.field;
    if constexpr (kWindowsPaths) {
        if (ctx.axisTables != nullptr && ctx.axisTables->enabled) {
            tabulatedLanes(ctx, t, g);
            return;
        }
    }
    if (f.segmentCount == 3) {
        triangleLanes(t, f, reader, g);
        return;  // the triangle's directions use no sines
    }
    superellipseLanes(t, ShapeAxes(f), g);
    if constexpr (kWindowsPaths) {
        if (ctx.sineMemo != nullptr && !ctx.sineMemo->uKey.empty()) {
            rememberedSines(*ctx.sineMemo, g);
            return;
        }
    }
    shapeSines(g);
}

VELLORA_NAMESPACE_END

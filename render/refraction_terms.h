// Steps of the glass kernel that decide where the backdrop is sampled: the rim weight, the splay
// and stretch directions, the displacement magnitudes, the optional edge focus and the position.
#pragma once

#include <algorithm>

#include "render/glass_pixel.h"
#include "render/glass_row_context.h"
#include "render/smoothstep.h"

VELLORA_NAMESPACE_BEGIN

template <typename Pixel>
inline void computeRim(const GlassRowContext<Pixel> &ctx, GlassPixel &p) {
    double reach = 0.85 + 0.052 * ctx.info.depth * ctx.glassScale;
    reach = reach < 0.85 ? 0.85 : std::min(7 * ctx.glassScale, reach);
    const double q = glassClamp(std::min(p.insideDist, ctx.bevel) / reach, 0, 1);
    p.rim = (1 - glassSmoothstep(q)) * p.cov;
}

template <typename Pixel>
inline void computeDirections(const GlassRowContext<Pixel> &ctx, GlassPixel &p) {
    const VelloraMaskField &f = ctx.field;
    const double splay = ctx.splayAmount;
    if (f.segmentCount == 3) {
        const double factor = 0.42 * splay + 0.54;
        p.splayX = factor * p.posX;
        p.splayY = factor * p.posY;
        p.stretchX = p.posX;
        p.stretchY = p.posY;
        return;
    }
    const double a = p.uc * (0.46 * splay + 0.48) + (0.16 * splay + 0.14) * p.sinV;
    const double b = 0.5 * p.vc + (0.08 * splay + 0.09) * p.sinU;
    p.splayX = a * f.axisUX + b * f.axisVX;
    p.splayY = a * f.axisUY + b * f.axisVY;
    p.stretchX = p.uc * f.axisUX;
    p.stretchY = p.uc * f.axisUY;
}

template <typename Pixel>
inline void computeDisplacement(const GlassRowContext<Pixel> &ctx, GlassPixel &p) {
    const double R = ctx.info.refraction;
    const double w = ctx.depthRamp;
    const double g = ctx.glassScale;
    p.pull = (0.038 * w + 0.012) * ((1 - p.lensDepth) * 0.65 + 0.35) * p.cov * R * g;
    p.spread = (0.02 * w + 0.008) * (1 - 0.35 * p.rim) * p.cov * R * g;
    p.stretch = 0.0034 * ctx.minExtent * ctx.splayAmount * (0.95 * p.edgeU + 0.35) * (1 - 0.4 * p.rim) *
                p.cov * R;
    p.bend = -(0.36 * w + 0.56) * R * g;
}

// Keeps the refraction at full strength along the edge and weakens the three inner terms by up to
// 70 % deeper than 15 % of the shape's smaller extent.
template <typename Pixel>
inline void applyEdgeFocus(const GlassRowContext<Pixel> &ctx, GlassPixel &p) {
    const double edgeFocus = ctx.info.edgeFocus;
    if (!(edgeFocus > 0)) return;
    const double q = glassClamp(p.insideDist / std::max(0.15 * ctx.minExtent, 1.0), 0, 1);
    const double focus = 1 - 0.7 * std::min(edgeFocus * 0.01, 1.0) * glassSmoothstep(q);
    p.pull *= focus;
    p.spread *= focus;
    p.stretch *= focus;
}

inline void computeSamplePosition(GlassPixel &p) {
    p.sampleX = p.x + p.bend * p.nx * p.lensDepth - p.posX * p.pull - p.splayX * p.spread -
                p.stretchX * p.stretch;
    p.sampleY = p.y + p.bend * p.ny * p.lensDepth - p.posY * p.pull - p.splayY * p.spread -
                p.stretchY * p.stretch;
}

VELLORA_NAMESPACE_END

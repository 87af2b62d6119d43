/*
 * Turns one frame's settings into the constant factors that the per-pixel glass steps finish. The
 * kernel calls glassFrameTerms once per row, and it keeps no state between calls. Rim reach, focus
 * depth and the light stroke are scaled to the render's grid here, while the pull, spread and
 * stretch factors wait for refractionLanes to apply that scale.
 */
#include "effect/render/glass_frame_terms.h"

#include <algorithm>

#include "effect/render/smoothstep.h"

VELLORA_NAMESPACE_BEGIN

namespace {

// The cap follows glassScale: at scale 1, depth 100 gives 6.05, but depth 200 gives 11.25 and is
// cut to 7.
double rimReachOf(double depth, double glassScale) {
    const double reach = 0.85 + 0.052 * depth * glassScale;
    return reach < 0.85 ? 0.85 : std::min(7 * glassScale, reach);
}

// Widths in layer pixels, then drawn on the render's grid.
LightStroke lightStrokeOf(const GlassInfo &info, double glassScale) {
    const double a = 0.82 + 0.18 * glassClamp(glassScale, 0.18, 1.5);
    const double b = 1.15 + 5.35 * glassClamp(info.strokeWidth * 0.01, 0, 1);
    const double stroke = a * b;
    const double length = info.scale.length;
    // Filled by position, so the order must match LightStroke's fields. At glassScale 1 and
    // strokeWidth 50, a is 1 and b is 3.825, so the fade ends at 4.825 layer pixels.
    return {stroke * length, (0.3 * a + 0.7 + stroke) * length, glassClamp(info.intensity * 0.01, 0, 1),
            layerPixelsAcross(info.scale), length};
}

}  // namespace

template <typename Pixel>
GlassFrameTerms glassFrameTerms(const GlassRowContext<Pixel> &ctx) {
    const GlassInfo &info = ctx.info;
    const double w = ctx.depthRamp;
    const double splay = ctx.splayAmount;
    GlassFrameTerms t;
    t.lensDepthFactor = 0.82 * w + 0.18;
    t.rimReach = rimReachOf(info.depth, ctx.glassScale) * info.scale.length;
    t.pullFactor = 0.038 * w + 0.012;
    t.spreadFactor = 0.02 * w + 0.008;
    t.stretchFactor = 0.0034 * ctx.minExtent * splay;
    t.bend = -(0.36 * w + 0.56) * info.refraction * ctx.glassScale;
    t.bendX = t.bend * info.scale.x;
    t.bendY = t.bend * info.scale.y;
    t.triangleSplay = 0.42 * splay + 0.54;
    t.splayAlongU = 0.46 * splay + 0.48;
    t.splayUFromSineV = 0.16 * splay + 0.14;
    t.splayVFromSineU = 0.08 * splay + 0.09;
    t.rimTintFactor = 0.72 * w + 0.28;
    t.shadeFactor = -0.00062 * info.depth * w;
    t.tintFromOpacity = 0.36 * ctx.colorAmount;
    t.glassRed = info.glassColor.red * ctx.colorScale;
    t.glassGreen = info.glassColor.green * ctx.colorScale;
    t.glassBlue = info.glassColor.blue * ctx.colorScale;
    t.coolRed = 18 * ctx.colorScale;
    t.coolGreen = 24 * ctx.colorScale;
    t.coolBlue = 28 * ctx.colorScale;
    t.edgeFocusOn = info.edgeFocus > 0;
    // edgeFocusFactor divides by this, so the floor of one layer pixel matters for tiny shapes: an
    // extent of 4 gives 0.6, raised to 1.
    t.focusDepth = std::max(0.15 * ctx.minExtent, 1.0) * info.scale.length;
    t.focusStrength = 0.7 * std::min(info.edgeFocus * 0.01, 1.0);
    t.mixFraction = glassClamp(info.mixPercent * 0.01, 0, 1);
    t.grainOn = info.noiseEnabled && info.noiseAmount > 0;
    t.light = lightStrokeOf(info, ctx.glassScale);
    return t;
}

// The template's body is visible only here, so each pixel type the kernel uses needs its own
// instantiation.
template GlassFrameTerms glassFrameTerms(const GlassRowContext<PF_Pixel> &);
template GlassFrameTerms glassFrameTerms(const GlassRowContext<PF_Pixel16> &);

VELLORA_NAMESPACE_END

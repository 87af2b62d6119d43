// Steps of the glass kernel that build the glass colour: refraction with dispersion, depth
// shading, glass colour, cool tint, light stroke and grain. Channel values are doubles in the
// world's own scale; colorScale carries the 8-bit constants to 16 bits.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "hostapi/pixel_traits.h"
#include "optics/lens_normal.h"
#include "render/backdrop_sample.h"
#include "render/glass_pixel.h"
#include "render/glass_row_context.h"
#include "render/smoothstep.h"

VELLORA_NAMESPACE_BEGIN

// Red and blue are taken from samples shifted apart along the normal, by how much the rim and the
// lens depth call for.
template <typename Pixel>
inline void refractAndDisperse(const GlassRowContext<Pixel> &ctx, GlassPixel &p) {
    const double w = ctx.depthRamp;
    const VelloraPreciseSample centre = sampleBackdrop(ctx, p.sampleX, p.sampleY);
    p.rimTint = (0.72 * w + 0.28) * p.rim;
    const double channelMix = glassClamp(1.2 * (0.6 * p.lensDepth + p.rimTint), 0, 1);
    const double shift = (0.34 * p.rimTint + 0.11 * p.lensDepth) * ctx.info.dispersion * ctx.glassScale;
    const VelloraPreciseSample minus = sampleBackdrop(ctx, p.sampleX - shift * p.nx, p.sampleY - shift * p.ny);
    const VelloraPreciseSample plus = sampleBackdrop(ctx, p.sampleX + shift * p.nx, p.sampleY + shift * p.ny);
    p.colorR = centre.red + (minus.red - centre.red) * channelMix;
    p.colorG = centre.green;
    p.colorB = centre.blue + (plus.blue - centre.blue) * channelMix;
}

template <typename Pixel>
inline void shadeDepth(const GlassRowContext<Pixel> &ctx, GlassPixel &p) {
    const double shade =
        1 + (1 - 0.35 * p.lensDepth) * (-0.00062 * ctx.info.depth * ctx.depthRamp * p.cov);
    p.colorR *= shade;
    p.colorG *= shade;
    p.colorB *= shade;
}

template <typename Pixel>
inline void tintGlassColor(const GlassRowContext<Pixel> &ctx, GlassPixel &p) {
    if (!ctx.info.glassColorEnabled) return;
    const double amount = ctx.colorAmount;
    const double t = glassClamp(0.08 * p.lensDepth + 0.36 * amount + 0.28, 0, 0.72) * p.cov * amount;
    const PF_Pixel &glass = ctx.info.glassColor;
    p.colorR = p.colorR + (glass.red * ctx.colorScale - p.colorR) * t;
    p.colorG = p.colorG + (glass.green * ctx.colorScale - p.colorG) * t;
    p.colorB = p.colorB + (glass.blue * ctx.colorScale - p.colorB) * t;
}

template <typename Pixel>
inline void addCoolTint(const GlassRowContext<Pixel> &ctx, GlassPixel &p) {
    if (!ctx.info.coolTintEnabled) return;
    const double s = p.rimTint * ctx.info.coolTintStrength * 0.009;
    p.colorR += 18 * ctx.colorScale * s;
    p.colorG += 24 * ctx.colorScale * s;
    p.colorB += 28 * ctx.colorScale * s;
}

// The parts of the light stroke that are the same for every pixel of a frame.
struct LightStroke {
    double stroke;    // width of the stroke in pixels
    double fadeEnd;   // where the stroke has faded out
    double strength;  // intensity as a fraction
};

template <typename Pixel>
inline LightStroke lightStrokeOf(const GlassRowContext<Pixel> &ctx) {
    const double a = 0.82 + 0.18 * glassClamp(ctx.glassScale, 0.18, 1.5);
    const double b = 1.15 + 5.35 * glassClamp(ctx.info.strokeWidth * 0.01, 0, 1);
    const double stroke = a * b;
    return {stroke, 0.3 * a + 0.7 + stroke, glassClamp(ctx.info.intensity * 0.01, 0, 1)};
}

// Lights the rim where the normal lies along the light axis (both sides of the shape).
template <typename Pixel>
inline void addLightStroke(const GlassRowContext<Pixel> &ctx, const LightStroke &light, GlassPixel &p) {
    if (!ctx.info.lightEnabled) return;
    const double d = std::max(velloraLightInwardDistance(ctx.field, p.x, p.y), 0.0);
    const double band = glassSmoothstepBetween(light.stroke, light.fadeEnd, d);
    const double facing = std::fabs(p.nx * ctx.lightCos + p.ny * ctx.lightSin);
    const double lit = glassSmoothstepBetween(ctx.info.lightLengthLow, ctx.info.lightLengthHigh, facing);
    const double amount = glassClamp(light.strength * (1 - band) * lit, 0, 1);
    const double white = PixelTraits<Pixel>::kWhite;
    p.colorR = p.colorR + (white - p.colorR) * amount;
    p.colorG = p.colorG + (white - p.colorG) * amount;
    p.colorB = p.colorB + (white - p.colorB) * amount;
}

// n is the pixel's grain hash in [0, 65535]; the grain is grey.
template <typename Pixel>
inline void addGrain(const GlassRowContext<Pixel> &ctx, uint32_t n, GlassPixel &p) {
    const double grain = ctx.info.noiseAmount * (n / 32767.5 - 1) * 0.28 * ctx.colorScale * p.cov;
    p.colorR += grain;
    p.colorG += grain;
    p.colorB += grain;
}

VELLORA_NAMESPACE_END

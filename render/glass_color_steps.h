// Steps of the glass kernel that build the glass colour: refraction with dispersion, depth
// shading, glass colour, cool tint, light stroke and grain. Channel values are doubles in the
// world's own scale; the frame terms carry the 8-bit constants to 16 bits.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "hostapi/pixel_traits.h"
#include "optics/light_inward_distance.h"
#include "render/backdrop_sample.h"
#include "render/glass_frame_terms.h"
#include "render/glass_pixel.h"
#include "render/glass_row_context.h"
#include "render/smoothstep.h"

VELLORA_NAMESPACE_BEGIN

// Red and blue are taken from samples shifted apart along the normal, by how much the rim and the
// lens depth call for. Of the samples only the channels the colour uses are mixed.
template <typename Pixel>
inline void refractAndDisperse(const GlassRowContext<Pixel> &ctx, const GlassFrameTerms &t,
                               const BackdropSource<Pixel> &source, GlassPixel &p) {
    p.rimTint = t.rimTintFactor * p.rim;
    const double channelMix = glassClamp(1.2 * (0.6 * p.lensDepth + p.rimTint), 0, 1);
    const double shift = (0.34 * p.rimTint + 0.11 * p.lensDepth) * ctx.info.dispersion * ctx.glassScale;
    if (!source.readable) {  // every sample reads 0
        p.colorR = 0.0 + (0.0 - 0.0) * channelMix;
        p.colorG = 0.0;
        p.colorB = 0.0 + (0.0 - 0.0) * channelMix;
        return;
    }
    const BilinearFootprint<Pixel> centre = backdropFootprint(source, p.sampleX, p.sampleY);
    const BilinearFootprint<Pixel> minus = backdropFootprint(source, p.sampleX - shift * p.nx, p.sampleY - shift * p.ny);
    const BilinearFootprint<Pixel> plus = backdropFootprint(source, p.sampleX + shift * p.nx, p.sampleY + shift * p.ny);
    const double centreRed = centre.mix(&Pixel::red);
    const double centreBlue = centre.mix(&Pixel::blue);
    p.colorR = centreRed + (minus.mix(&Pixel::red) - centreRed) * channelMix;
    p.colorG = centre.mix(&Pixel::green);
    p.colorB = centreBlue + (plus.mix(&Pixel::blue) - centreBlue) * channelMix;
}

inline void shadeDepth(const GlassFrameTerms &t, GlassPixel &p) {
    const double shade = 1 + (1 - 0.35 * p.lensDepth) * (t.shadeFactor * p.cov);
    p.colorR *= shade;
    p.colorG *= shade;
    p.colorB *= shade;
}

inline void tintGlassColor(const GlassFrameTerms &t, double colorAmount, GlassPixel &p) {
    const double tint = glassClamp(0.08 * p.lensDepth + t.tintFromOpacity + 0.28, 0, 0.72) * p.cov * colorAmount;
    p.colorR = p.colorR + (t.glassRed - p.colorR) * tint;
    p.colorG = p.colorG + (t.glassGreen - p.colorG) * tint;
    p.colorB = p.colorB + (t.glassBlue - p.colorB) * tint;
}

inline void addCoolTint(const GlassFrameTerms &t, double coolTintStrength, GlassPixel &p) {
    const double s = p.rimTint * coolTintStrength * 0.009;
    p.colorR += t.coolRed * s;
    p.colorG += t.coolGreen * s;
    p.colorB += t.coolBlue * s;
}

// Lights the rim where the normal lies along the light axis (both sides of the shape).
template <typename Pixel, typename Reader>
inline void addLightStroke(const GlassRowContext<Pixel> &ctx, const GlassFrameTerms &t, const Reader &reader,
                           GlassPixel &p) {
    const LightStroke &light = t.light;
    const double d = std::max(lightInwardDistanceFrom(reader, p.x, p.y), 0.0);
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
inline void addGrain(double noiseAmount, double colorScale, uint32_t n, GlassPixel &p) {
    const double grain = noiseAmount * (n / 32767.5 - 1) * 0.28 * colorScale * p.cov;
    p.colorR += grain;
    p.colorG += grain;
    p.colorB += grain;
}

VELLORA_NAMESPACE_END

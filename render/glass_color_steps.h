// Steps of the glass kernel that build the glass colour, over a batch of glass pixels
// (render/glass_lanes.h): refraction with dispersion, depth shading, glass colour, cool tint, light
// stroke and grain. Channel values are doubles in the world's own scale; the frame terms carry the
// 8-bit constants to 16 bits. The samples and the light's distance read images and stay scalar; the
// rest is plain arithmetic in loops without per-pixel branches.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "hostapi/pixel_traits.h"
#include "optics/light_inward_distance.h"
#include "render/backdrop_sample.h"
#include "render/glass_frame_terms.h"
#include "render/glass_lanes.h"
#include "render/smoothstep.h"

VELLORA_NAMESPACE_BEGIN

// Red and blue are taken from samples shifted apart along the normal, by how much the rim and the
// lens depth call for. Of the samples only the channels the colour uses are mixed.
template <typename Pixel>
void refractAndDisperse(const BackdropSource<Pixel> &source, GlassLanes &g) {
    for (int i = 0; i < g.count; ++i) {
        const double mix = g.channelMix[i];
        if (!source.readable) {  // every sample reads 0
            g.colorR[i] = 0.0 + (0.0 - 0.0) * mix;
            g.colorG[i] = 0.0;
            g.colorB[i] = 0.0 + (0.0 - 0.0) * mix;
            continue;
        }
        const double sx = g.sampleX[i], sy = g.sampleY[i];
        const double dx = g.dispersionShift[i] * g.nx[i], dy = g.dispersionShift[i] * g.ny[i];
        const BilinearFootprint<Pixel> centre = backdropFootprint(source, sx, sy);
        const BilinearFootprint<Pixel> minus = backdropFootprint(source, sx - dx, sy - dy);
        const BilinearFootprint<Pixel> plus = backdropFootprint(source, sx + dx, sy + dy);
        const double centreRed = centre.mix(&Pixel::red);
        const double centreBlue = centre.mix(&Pixel::blue);
        g.colorR[i] = centreRed + (minus.mix(&Pixel::red) - centreRed) * mix;
        g.colorG[i] = centre.mix(&Pixel::green);
        g.colorB[i] = centreBlue + (plus.mix(&Pixel::blue) - centreBlue) * mix;
    }
}

inline void shadeDepth(const GlassFrameTerms &t, GlassLanes &g) {
    for (int i = 0; i < g.count; ++i) {
        const double shade = 1 + (1 - 0.35 * g.lensDepth[i]) * (t.shadeFactor * g.cov[i]);
        g.colorR[i] *= shade;
        g.colorG[i] *= shade;
        g.colorB[i] *= shade;
    }
}

inline void tintGlassColor(const GlassFrameTerms &t, double colorAmount, GlassLanes &g) {
    for (int i = 0; i < g.count; ++i) {
        const double tint =
            glassClamp(0.08 * g.lensDepth[i] + t.tintFromOpacity + 0.28, 0, 0.72) * g.cov[i] * colorAmount;
        g.colorR[i] = g.colorR[i] + (t.glassRed - g.colorR[i]) * tint;
        g.colorG[i] = g.colorG[i] + (t.glassGreen - g.colorG[i]) * tint;
        g.colorB[i] = g.colorB[i] + (t.glassBlue - g.colorB[i]) * tint;
    }
}

inline void addCoolTint(const GlassFrameTerms &t, double coolTintStrength, GlassLanes &g) {
    for (int i = 0; i < g.count; ++i) {
        const double s = g.rimTint[i] * coolTintStrength * 0.009;
        g.colorR[i] += t.coolRed * s;
        g.colorG[i] += t.coolGreen * s;
        g.colorB[i] += t.coolBlue * s;
    }
}

template <typename Reader>
void readLightDistances(const Reader &reader, GlassLanes &g) {
    for (int i = 0; i < g.count; ++i)
        g.lightDistance[i] = std::max(lightInwardDistanceFrom(reader, g.column[i], g.y), 0.0);
}

// What the light stroke reads besides the batch.
struct LightInputs {
    LightStroke stroke;
    double lightCos, lightSin;
    double lengthLow, lengthHigh;  // the light length's smoothstep edges
    double white;
};

// The smoothstep between two edges as a select rather than a branch, so that a loop of it can use
// vector lanes; where the edges do not rise the division is by 1 and its result is not taken.
struct SmoothEdges {
    double e0, e1, span;
    bool rising;

    SmoothEdges(double from, double to) : e0(from), e1(to), span(from < to ? to - from : 1.0), rising(from < to) {}

    double at(double x) const {
        const double ramp = glassSmoothstep(glassClamp((x - e0) / span, 0, 1));
        const double step = x >= e1 ? 1.0 : 0.0;
        return rising ? ramp : step;
    }
};

// Lights the rim where the normal lies along the light axis (both sides of the shape).
inline void addLightStroke(const LightInputs &in, GlassLanes &g) {
    const SmoothEdges band(in.stroke.stroke, in.stroke.fadeEnd);
    const SmoothEdges lit(in.lengthLow, in.lengthHigh);
    for (int i = 0; i < g.count; ++i) {
        const double facing = std::fabs(g.nx[i] * in.lightCos + g.ny[i] * in.lightSin);
        const double amount =
            glassClamp(in.stroke.strength * (1 - band.at(g.lightDistance[i])) * lit.at(facing), 0, 1);
        g.colorR[i] = g.colorR[i] + (in.white - g.colorR[i]) * amount;
        g.colorG[i] = g.colorG[i] + (in.white - g.colorG[i]) * amount;
        g.colorB[i] = g.colorB[i] + (in.white - g.colorB[i]) * amount;
    }
}

// The grain is grey: the same value on the three colours.
inline void addGrain(double noiseAmount, double colorScale, GlassLanes &g) {
    for (int i = 0; i < g.count; ++i) {
        const double grain = noiseAmount * (g.noise[i] / 32767.5 - 1) * 0.28 * colorScale * g.cov[i];
        g.colorR[i] += grain;
        g.colorG[i] += grain;
        g.colorB[i] += grain;
    }
}

VELLORA_NAMESPACE_END

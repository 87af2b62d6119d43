// Steps of the glass kernel that build the glass colour, over a batch of glass pixels
// (effect/render/glass_lanes.h): refraction with dispersion, depth shading, glass colour, cool tint,
// light stroke and grain. Channel values are doubles in the world's own scale; the frame terms carry
// the 8-bit constants to 16 bits. The samples and the light's distance read images and stay scalar; the
// rest is plain arithmetic in loops without per-pixel branches.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "hostapi/pixel_traits.h"
#include "effect/optics/light_inward_distance.h"
#include "effect/render/backdrop_sample.h"
#include "effect/render/glass_frame_terms.h"
#include "effect/render/glass_lanes.h"
#include "effect/render/smoothstep.h"

VELLORA_NAMESPACE_BEGIN

// Where a batch's samples read, worked out for all lanes at once: the position in the buffer,
// clamped, its pixel and the fractions, as bilinearFootprint finds them.
struct SampleGrid {
    int x0[kGlassLanes], x1[kGlassLanes], y0[kGlassLanes], y1[kGlassLanes];
    double fx[kGlassLanes], fy[kGlassLanes];

    // Positions relative to the buffer's first pixel; the buffer has width x height pixels.
    void place(const double *x, const double *y, int count, long width, long height) {
        const double xMax = static_cast<double>(width - 1), yMax = static_cast<double>(height - 1);
        const int lastX = static_cast<int>(width - 1), lastY = static_cast<int>(height - 1);
        for (int i = 0; i < count; ++i) {
            // A NaN position reads the first pixel.
            const double cx = x[i] > 0 ? (x[i] < xMax ? x[i] : xMax) : 0;
            const double cy = y[i] > 0 ? (y[i] < yMax ? y[i] : yMax) : 0;
            const int ix = static_cast<int>(cx), iy = static_cast<int>(cy);
            x0[i] = ix;
            y0[i] = iy;
            x1[i] = ix < lastX ? ix + 1 : ix;
            y1[i] = iy < lastY ? iy + 1 : iy;
            fx[i] = cx - ix;
            fy[i] = cy - iy;
        }
    }
};

// One channel of the four pixels around each lane's sample.
struct SampleCorners {
    int c00[kGlassLanes], c10[kGlassLanes], c01[kGlassLanes], c11[kGlassLanes];

    template <typename Pixel, typename Channel>
    void take(int i, const Pixel *row0, const Pixel *row1, int x0, int x1, Channel Pixel::*channel) {
        c00[i] = row0[x0].*channel;
        c10[i] = row0[x1].*channel;
        c01[i] = row1[x0].*channel;
        c11[i] = row1[x1].*channel;
    }

    // The bilinear mix of lane i, as BilinearFootprint::mix forms it.
    double mix(const SampleGrid &grid, int i) const {
        const double a00 = c00[i], a10 = c10[i], a01 = c01[i], a11 = c11[i];
        const double top = a00 + (a10 - a00) * grid.fx[i];
        const double bottom = a01 + (a11 - a01) * grid.fx[i];
        return top * (1 - grid.fy[i]) + bottom * grid.fy[i];
    }
};

// A batch's three samples: at the sample position, and shifted apart along the normal for red and
// blue. Only the channels the colour uses are gathered and mixed: red, green and blue of the
// centre sample, red of the one shifted back, blue of the one shifted on.
struct DispersedSamples {
    double x[3][kGlassLanes], y[3][kGlassLanes];  // centre, minus, plus, in the buffer's pixels
    SampleGrid grid[3];
    SampleCorners red, green, blue, minusRed, plusBlue;

    template <typename Pixel>
    void gather(const BackdropSource<Pixel> &source, int count) {
        auto rows = [&source](const SampleGrid &g, int i) {
            return std::make_pair(pixelAt<Pixel>(source.data, source.rowbytes, 0, g.y0[i]),
                                  pixelAt<Pixel>(source.data, source.rowbytes, 0, g.y1[i]));
        };
        for (int i = 0; i < count; ++i) {
            const SampleGrid &c = grid[0], &m = grid[1], &p = grid[2];
            const auto centreRows = rows(c, i);
            red.take(i, centreRows.first, centreRows.second, c.x0[i], c.x1[i], &Pixel::red);
            green.take(i, centreRows.first, centreRows.second, c.x0[i], c.x1[i], &Pixel::green);
            blue.take(i, centreRows.first, centreRows.second, c.x0[i], c.x1[i], &Pixel::blue);
            const auto minusRows = rows(m, i);
            minusRed.take(i, minusRows.first, minusRows.second, m.x0[i], m.x1[i], &Pixel::red);
            const auto plusRows = rows(p, i);
            plusBlue.take(i, plusRows.first, plusRows.second, p.x0[i], p.x1[i], &Pixel::blue);
        }
    }
};

// Red and blue are taken from samples shifted apart along the normal, by how much the rim and the
// lens depth call for.
template <typename Pixel>
void refractAndDisperse(const BackdropSource<Pixel> &source, const RenderScale &scale, GlassLanes &g) {
    if (!source.readable) {  // every sample reads 0
        for (int i = 0; i < g.count; ++i) {
            g.colorR[i] = 0.0 + (0.0 - 0.0) * g.channelMix[i];
            g.colorG[i] = 0.0;
            g.colorB[i] = 0.0 + (0.0 - 0.0) * g.channelMix[i];
        }
        return;
    }
    DispersedSamples s;
    for (int i = 0; i < g.count; ++i) {
        // The shift is in layer pixels.
        const double dx = g.dispersionShift[i] * g.nx[i] * scale.x, dy = g.dispersionShift[i] * g.ny[i] * scale.y;
        const double sx = g.sampleX[i], sy = g.sampleY[i];
        s.x[0][i] = sx - source.left;
        s.y[0][i] = sy - source.top;
        s.x[1][i] = (sx - dx) - source.left;
        s.y[1][i] = (sy - dy) - source.top;
        s.x[2][i] = (sx + dx) - source.left;
        s.y[2][i] = (sy + dy) - source.top;
    }
    for (int k = 0; k < 3; ++k) s.grid[k].place(s.x[k], s.y[k], g.count, source.width, source.height);
    s.gather(source, g.count);
    for (int i = 0; i < g.count; ++i) {
        const double mix = g.channelMix[i];
        const double centreRed = s.red.mix(s.grid[0], i);
        const double centreBlue = s.blue.mix(s.grid[0], i);
        g.colorR[i] = centreRed + (s.minusRed.mix(s.grid[1], i) - centreRed) * mix;
        g.colorG[i] = s.green.mix(s.grid[0], i);
        g.colorB[i] = centreBlue + (s.plusBlue.mix(s.grid[2], i) - centreBlue) * mix;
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

// The stroke's inner edge fades over about one layer pixel. On a reduced grid a pixel spans `across`
// layer pixels inwards, one layer pixel apart in distance, each of which the full frame lights by its
// own distance: the pixel shows their mean, not the band at its middle.
inline double bandOverFootprint(const SmoothEdges &band, double d, const LightStroke &stroke) {
    double sum = 0.0;
    for (int k = 0; k < stroke.across; ++k) sum += band.at(d + (k - 0.5 * (stroke.across - 1)) * stroke.layerPixel);
    return sum / stroke.across;
}

// Lights the rim where the normal lies along the light axis (both sides of the shape).
template <bool Reduced>
void lightStrokeLanes(const LightInputs &in, GlassLanes &g) {
    const SmoothEdges band(in.stroke.stroke, in.stroke.fadeEnd);
    const SmoothEdges lit(in.lengthLow, in.lengthHigh);
    for (int i = 0; i < g.count; ++i) {
        const double facing = std::fabs(g.nx[i] * in.lightCos + g.ny[i] * in.lightSin);
        const double dark = Reduced ? bandOverFootprint(band, g.lightDistance[i], in.stroke) : band.at(g.lightDistance[i]);
        const double amount = glassClamp(in.stroke.strength * (1 - dark) * lit.at(facing), 0, 1);
        g.colorR[i] = g.colorR[i] + (in.white - g.colorR[i]) * amount;
        g.colorG[i] = g.colorG[i] + (in.white - g.colorG[i]) * amount;
        g.colorB[i] = g.colorB[i] + (in.white - g.colorB[i]) * amount;
    }
}

inline void addLightStroke(const LightInputs &in, GlassLanes &g) {
    in.stroke.across > 1 ? lightStrokeLanes<true>(in, g) : lightStrokeLanes<false>(in, g);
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

// A plain per-pixel evaluation of the glass frame, written straight from the formulas for the tests
// to compare the render driver and kernel against. It uses the effect's field lookup, optics and
// frost backdrop (tested on their own) but derives every kernel step and per-frame value itself, and
// always computes the falloff, coordinates and normal per pixel.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "effect/frost/frost_backdrop.h"
#include "hostapi/pixel_traits.h"
#include "effect/optics/depth_falloff.h"
#include "effect/optics/lens_normal.h"
#include "effect/optics/precise_bilinear.h"
#include "effect/records/field_lookup.h"
#include "testkit/render_test_scene.h"

namespace render_test {

// NaN passes through unchanged, because both comparisons are false for it. The result stays NaN
// until store turns it into 0.
inline double refClamp(double a, double lo, double hi) { return a < lo ? lo : (a > hi ? hi : a); }
// Only meaningful for t in 0 to 1, so callers clamp first; 0.25 gives 0.0625 * 2.5 = 0.15625.
inline double refSmooth(double t) { return t * t * (3 - 2 * t); }
inline double refSmoothBetween(double e0, double e1, double x) {
    if (e0 < e1) return refSmooth(refClamp((x - e0) / (e1 - e0), 0, 1));
    // With equal or reversed edges the ramp becomes a hard step at e1, which also keeps the
    // division above away from a zero width.
    return x >= e1 ? 1 : 0;
}

// n of the grain hash, straight from its definition.
inline uint32_t refGrainNoise(uint32_t x, uint32_t y, uint32_t k) {
    // Unsigned 32-bit products wrap, and the hash depends on that wrapping; a wider or signed type
    // would give other values.
    uint32_t h = (y * 668265263u) ^ (x * 374761393u) ^ (k * 2246822519u);
    h = h ^ (h >> 13);
    h = h * 1274126177u;
    // Folds the high half onto the low half, so the result lies in 0 to 65535.
    return (h & 65535u) ^ (h >> 16);
}

template <typename Pixel>
struct ReferenceFrame {
    // The frame keeps references to its three inputs, so they must outlive it.
    const PF_LayerDef &input;
    const GlassInfo &info;
    const VelloraMaskField &field;
    // Stays empty unless frost is above 0; sample() uses that emptiness to choose its source.
    vellora::FrostROI<Pixel> frost;
    double white, colorScale;
    double glassScale, depthRamp, splayAmount, colorAmount, lightCos, lightSin, bevel;

    ReferenceFrame(const PF_LayerDef &in, const GlassInfo &i, const VelloraMaskField &f)
        : input(in), info(i), field(f) {
        white = PixelTraits<Pixel>::kDeep ? 32768.0 : 255.0;
        colorScale = PixelTraits<Pixel>::kDeep ? 32768.0 / 255.0 : 1.0;
        // Size factor for pixel distances, held to 0.18 to 1.5: a minExtent of 160 gives 0.5, and
        // anything from 480 up gives 1.5.
        const double q = f.minExtent / 320;
        glassScale = q < 0.18 ? 0.18 : (q > 1.5 ? 1.5 : q);
        // Depth 2 or less maps to 0, 60 or more to 1, and 31 lands halfway at 0.5 both before and
        // after smoothing.
        const double w = refClamp((i.depth - 2) / 58, 0, 1);
        depthRamp = w * w * (3 - 2 * w);
        splayAmount = refClamp(i.splay * 0.01, 0, 1);
        colorAmount = refClamp(i.colorOpacity * 0.01, 0, 1);
        const double a = i.angle * M_PI / 180;
        lightCos = std::cos(a);
        lightSin = std::sin(a);
        bevel = vellora::velloraDepthFalloffScale(i.depth, f.minExtent, f.maxDistance, f.segmentCount);
        if (i.frost > 0) {
            // Rounds half up and then limits to 1 to 100, so a small positive frost such as 0.2
            // still blurs with radius 1.
            double r = std::floor(i.frost + 0.5);
            r = r < 1 ? 1 : (r > 100 ? 100 : r);
            vellora::buildBoxBlurROI<Pixel, typename PixelTraits<Pixel>::Channel>(
                const_cast<PF_LayerDef *>(&in), f, i, static_cast<int>(r), &frost);
        }
    }

    // Takes layer coordinates in both cases. The frosted buffer covers only a region with tightly
    // packed rows, so its left and top are subtracted first; the plain input keeps its own
    // rowbytes.
    vellora::VelloraPreciseSample sample(double px, double py) const {
        if (!frost.pixels.empty())
            return vellora::velloraPreciseBilinear<Pixel>(frost.pixels.data(), frost.width, frost.height,
                                                          frost.width * static_cast<long>(sizeof(Pixel)),
                                                          px - frost.left, py - frost.top);
        return vellora::velloraPreciseBilinear<Pixel>(reinterpret_cast<const Pixel *>(input.data), input.width,
                                                      input.height, input.rowbytes, px, py);
    }

    // Coordinates outside the layer repeat the nearest edge pixel. A layer with no data or no area
    // yields transparent black, checked first because the clamp needs a width and height of at
    // least 1.
    Pixel source(int x, int y) const {
        if (input.data == nullptr || input.width < 1 || input.height < 1) return Pixel{0, 0, 0, 0};
        const int cx = x < 0 ? 0 : (x >= input.width ? input.width - 1 : x);
        const int cy = y < 0 ? 0 : (y >= input.height ? input.height - 1 : y);
        // The row step is in bytes and may include padding, hence the char pointer.
        return *reinterpret_cast<const Pixel *>(reinterpret_cast<const char *>(input.data) +
                                                static_cast<long>(cy) * input.rowbytes +
                                                static_cast<long>(cx) * static_cast<long>(sizeof(Pixel)));
    }

    typename PixelTraits<Pixel>::Channel store(double v) const {
        // NaN is tested by name because it would slip past both range comparisons and reach the
        // integer cast.
        if (std::isnan(v) || v < 0) v = 0;
        if (v > white) v = white;
        // Truncates rather than rounds: 254.9 is stored as 254.
        return static_cast<typename PixelTraits<Pixel>::Channel>(std::trunc(v));
    }

    // Steps 3 to 17 for a glass pixel of coverage cov.
    Pixel glass(int x, int y, double cov, const Pixel &src, bool edgeFocusVariant) const {
        const VelloraMaskField &f = field;
        const double w = depthRamp, g = glassScale, R = info.refraction;
        const double insideDist = refClamp(vellora::velloraDistanceAt(f, x, y), 0, f.maxDistance);
        const double falloff = vellora::softDepthFalloff(f, x, y, bevel, info.depth > 0);
        // The depth part runs from 0.18 at w = 0 to 1 at w = 1, so shallow glass still bends a
        // little.
        const double lensDepth = (0.82 * w + 0.18) * falloff * cov;
        double nx, ny;
        vellora::velloraShapeLensNormal(f, x, y, &nx, &ny);

        // Projects the offset from the centroid onto the shape's own axes and divides by half the
        // extent. With extentU 200, a pixel 50 along U gives uc = 0.5; pixels past the extent are
        // held at 1 or -1.
        const double dx = x - f.centroidX, dy = y - f.centroidY;
        const double uc = refClamp((dx * f.axisUX + dy * f.axisUY) / (f.extentU * 0.5), -1, 1);
        const double vc = refClamp((dx * f.axisVX + dy * f.axisVY) / (f.extentV * 0.5), -1, 1);
        const double sinU = std::sin(M_PI * uc), sinV = std::sin(M_PI * vc);
        const double posX = uc * f.axisUX + vc * f.axisVX, posY = uc * f.axisUY + vc * f.axisVY;
        // Zero in the middle tenth of the U axis, rising to 1 at its ends.
        const double edgeU = refSmooth(refClamp((std::fabs(uc) - 0.05) / 0.95, 0, 1));

        // Rim width in pixels, between 0.85 and 7 * g. With g = 1, depth 50 gives 3.45, while
        // depth 200 gives 11.25 and is cut to 7.
        double reach = 0.85 + 0.052 * info.depth * g;
        if (reach < 0.85) reach = 0.85;
        else if (7 * g < reach) reach = 7 * g;
        // Rim is cov at the outline and fades to 0 at reach. Since the distance is capped at
        // bevel, a bevel shorter than reach leaves some rim all the way inside.
        const double nearer = insideDist < bevel ? insideDist : bevel;
        const double rim = (1 - refSmooth(refClamp(nearer / reach, 0, 1))) * cov;

        double splayX, splayY, stretchX, stretchY;
        const double sp = splayAmount;
        // Three-segment outlines splay straight along the position vector. Others mix in the sine
        // of the opposite axis and stretch along U only.
        if (f.segmentCount == 3) {
            splayX = (0.42 * sp + 0.54) * posX;
            splayY = (0.42 * sp + 0.54) * posY;
            stretchX = posX;
            stretchY = posY;
        } else {
            const double a = uc * (0.46 * sp + 0.48) + (0.16 * sp + 0.14) * sinV;
            const double b = 0.5 * vc + (0.08 * sp + 0.09) * sinU;
            splayX = a * f.axisUX + b * f.axisVX;
            splayY = a * f.axisUY + b * f.axisVY;
            stretchX = uc * f.axisUX;
            stretchY = uc * f.axisUY;
        }

        // The pull weakens as lensDepth grows, down to 0.35 of its strength at 1. Stretch scales
        // with minExtent where the other offsets use g.
        double pull = (0.038 * w + 0.012) * ((1 - lensDepth) * 0.65 + 0.35) * cov * R * g;
        double spread = (0.02 * w + 0.008) * (1 - 0.35 * rim) * cov * R * g;
        double stretch = 0.0034 * f.minExtent * sp * (0.95 * edgeU + 0.35) * (1 - 0.4 * rim) * cov * R;
        const double bend = -(0.36 * w + 0.56) * R * g;
        if (edgeFocusVariant && info.edgeFocus > 0) {
            const double limit = 0.15 * f.minExtent > 1 ? 0.15 * f.minExtent : 1;
            const double strength = info.edgeFocus * 0.01 < 1 ? info.edgeFocus * 0.01 : 1;
            // Leaves the offsets whole at the outline and weakens them inward, down to 0.3; bend
            // is not affected. With minExtent 200 and edgeFocus 50, limit is 30, and 15 pixels
            // inside the factor is 1 - 0.7 * 0.5 * 0.5 = 0.825.
            const double focus = 1 - 0.7 * strength * refSmooth(refClamp(insideDist / limit, 0, 1));
            pull = pull * focus;
            spread = spread * focus;
            stretch = stretch * focus;
        }
        const double sx = x + bend * nx * lensDepth - posX * pull - splayX * spread - stretchX * stretch;
        const double sy = y + bend * ny * lensDepth - posY * pull - splayY * spread - stretchY * stretch;

        const vellora::VelloraPreciseSample centre = sample(sx, sy);
        const double rimTint = (0.72 * w + 0.28) * rim;
        const double mix = refClamp(1.2 * (0.6 * lensDepth + rimTint), 0, 1);
        const double shift = (0.34 * rimTint + 0.11 * lensDepth) * info.dispersion * g;
        // Dispersion reads red on one side along the normal and blue on the other; green stays at
        // the centre sample.
        const vellora::VelloraPreciseSample minus = sample(sx - shift * nx, sy - shift * ny);
        const vellora::VelloraPreciseSample plus = sample(sx + shift * nx, sy + shift * ny);
        double c[3] = {centre.red + (minus.red - centre.red) * mix, centre.green,
                       centre.blue + (plus.blue - centre.blue) * mix};

        const double shade = 1 + (1 - 0.35 * lensDepth) * (-0.00062 * info.depth * w * cov);
        const double glassRGB[3] = {static_cast<double>(info.glassColor.red),
                                    static_cast<double>(info.glassColor.green),
                                    static_cast<double>(info.glassColor.blue)};
        const double coolAdd[3] = {18, 24, 28};
        // The 0.72 cap applies before coverage and colorAmount, so zero opacity means no tint at
        // all. With colorAmount 0.5, lensDepth 0 and full coverage, t is 0.46 * 0.5 = 0.23.
        const double t = refClamp(0.08 * lensDepth + 0.36 * colorAmount + 0.28, 0, 0.72) * cov * colorAmount;
        const double s = rimTint * info.coolTintStrength * 0.009;

        const double a = 0.82 + 0.18 * refClamp(g, 0.18, 1.5);
        const double b = 1.15 + 5.35 * refClamp(info.strokeWidth * 0.01, 0, 1);
        // The highlight is full up to strokeW and gone at fadeEnd. With g = 1 and strokeWidth 0
        // that is 1.15 to 2.15 pixels.
        const double strokeW = a * b, fadeEnd = 0.3 * a + 0.7 + strokeW;
        double d = vellora::velloraLightInwardDistance(f, x, y);
        if (d < 0) d = 0;
        const double band = refSmoothBetween(strokeW, fadeEnd, d);
        // The absolute value lights the edge facing the light and the opposite edge equally.
        const double facing = std::fabs(nx * lightCos + ny * lightSin);
        const double lit = refSmoothBetween(info.lightLengthLow, info.lightLengthHigh, facing);
        const double amount = refClamp(refClamp(info.intensity * 0.01, 0, 1) * (1 - band) * lit, 0, 1);

        double grain = 0;
        const bool grainOn = info.noiseEnabled && info.noiseAmount > 0;
        if (grainOn) {
            // Going through int64_t makes a negative seed wrap: -1 becomes 4294967295.
            const uint32_t n = refGrainNoise(static_cast<uint32_t>(x), static_cast<uint32_t>(y),
                                             static_cast<uint32_t>(static_cast<int64_t>(info.noiseSeed)));
            grain = info.noiseAmount * (n / 32767.5 - 1) * 0.28 * colorScale * cov;
        }

        const double srcC[3] = {static_cast<double>(src.red), static_cast<double>(src.green),
                                static_cast<double>(src.blue)};
        const double m = refClamp(info.mixPercent * 0.01, 0, 1) * cov;
        typename PixelTraits<Pixel>::Channel outC[3];
        // The order matters: shade, glass colour, cool tint, light, grain, then the blend with the
        // source. Values may leave the channel range on the way, and store limits them only at the
        // end.
        for (int k = 0; k < 3; ++k) {
            c[k] = c[k] * shade;
            if (info.glassColorEnabled) c[k] = c[k] + (glassRGB[k] * colorScale - c[k]) * t;
            if (info.coolTintEnabled) c[k] = c[k] + coolAdd[k] * colorScale * s;
            if (info.lightEnabled) c[k] = c[k] + (white - c[k]) * amount;
            if (grainOn) c[k] = c[k] + grain;
            outC[k] = store(srcC[k] + (c[k] - srcC[k]) * m);
        }
        // Alpha is never lowered below the source's.
        const double alpha = cov * white > src.alpha ? cov * white : static_cast<double>(src.alpha);
        return Pixel{store(alpha), outC[0], outC[1], outC[2]};
    }
};

// The whole output of a frame: `before` (the copy of the input the host made) with the glass region
// redrawn.
template <typename Pixel>
TestWorld<Pixel> referenceRender(const PF_LayerDef &input, const TestWorld<Pixel> &before, const GlassInfo &info,
                                 const VelloraMaskField &field) {
    TestWorld<Pixel> out = before;
    const ReferenceFrame<Pixel> frame(input, info, field);
    // Two-pixel margin around the mask bounds, cut at the layer edges. xLast is inclusive but yEnd
    // is exclusive, hence maxY + 3 below.
    const long xFirst = field.minX >= 3 ? field.minX - 2 : 0;
    const long xLast = field.maxX + 2 < out.width ? field.maxX + 2 : out.width - 1;
    const long yFirst = field.minY >= 3 ? field.minY - 2 : 0;
    const long yEnd = field.maxY + 2 < out.height ? field.maxY + 3 : out.height;
    const bool focused = info.edgeFocus > 0;
    for (long y = yFirst; y < yEnd; ++y) {
        for (long x = xFirst; x <= xLast; ++x) {
            const Pixel src = frame.source(x, y);
            const double cov = vellora::velloraCoverageAt(field, x, y);
            // Pixels at or under the coverage threshold are rewritten from the input, not left as
            // they were in before.
            out.at(x, y) = cov > 0.001 ? frame.glass(x, y, cov, src, focused) : src;
        }
    }
    return out;
}

}  // namespace render_test

// Small scenes for the render tests: worlds over owned pixel vectors, coverage rasters of simple
// shapes, fields built from them and the controls at their defaults.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "hostapi/host.h"
#include "hostapi/pixel_traits.h"
#include "effect/records/glass_info.h"
#include "effect/records/mask_field.h"
#include "effect/shape/mask_field_build.h"

namespace render_test {

using vellora::GlassInfo;
using vellora::VelloraMaskField;

// A world whose pixels live in the vector it owns; copying it copies the pixels.
template <typename Pixel>
struct TestWorld {
    int width = 0;
    int height = 0;
    std::vector<Pixel> pixels;

    TestWorld(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * h) {}

    Pixel &at(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
    const Pixel &at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }

    PF_LayerDef def() const {
        PF_LayerDef d{};
        d.world_flags = PixelTraits<Pixel>::kDeep ? PF_WorldFlag_DEEP : 0;
        d.data = reinterpret_cast<PF_PixelPtr>(const_cast<Pixel *>(pixels.data()));
        d.rowbytes = static_cast<A_long>(width * sizeof(Pixel));
        d.width = width;
        d.height = height;
        return d;
    }
};

template <typename Pixel>
bool samePixel(const Pixel &a, const Pixel &b) {
    return a.alpha == b.alpha && a.red == b.red && a.green == b.green && a.blue == b.blue;
}

// An opaque image with a different colour in every pixel, so a displaced sample shows.
template <typename Pixel>
TestWorld<Pixel> gradientWorld(int w, int h, uint32_t seed = 7) {
    TestWorld<Pixel> world(w, h);
    const double white = PixelTraits<Pixel>::kWhite;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint32_t s = seed ^ static_cast<uint32_t>(x * 73856093u) ^ static_cast<uint32_t>(y * 19349663u);
            s = s * 2654435761u;
            const double r = white * x / (w > 1 ? w - 1 : 1);
            const double g = white * y / (h > 1 ? h - 1 : 1);
            const double b = (s >> 16) % static_cast<uint32_t>(white + 1);
            const double a = white - ((s >> 8) % 7);
            world.at(x, y) = Pixel{static_cast<typename PixelTraits<Pixel>::Channel>(a),
                                   static_cast<typename PixelTraits<Pixel>::Channel>(r),
                                   static_cast<typename PixelTraits<Pixel>::Channel>(g),
                                   static_cast<typename PixelTraits<Pixel>::Channel>(b)};
        }
    }
    return world;
}

template <typename Pixel>
TestWorld<Pixel> solidWorld(int w, int h, Pixel value) {
    TestWorld<Pixel> world(w, h);
    for (Pixel &p : world.pixels) p = value;
    return world;
}

// Exact-area style coverage by supersampling 8 x 8 points per pixel, quantised to 1/255 so the same
// values can also be carried by an 8-bit matte. inside(x, y) is asked at layer positions.
template <typename Inside>
std::vector<double> sampledCoverage(int w, int h, Inside inside) {
    std::vector<double> cov(static_cast<size_t>(w) * h, 0.0);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            int hits = 0;
            for (int j = 0; j < 8; ++j)
                for (int i = 0; i < 8; ++i)
                    if (inside(x - 0.5 + (i + 0.5) / 8, y - 0.5 + (j + 0.5) / 8)) ++hits;
            cov[static_cast<size_t>(y) * w + x] = std::floor(hits * 255.0 / 64 + 0.5) / 255.0;
        }
    }
    return cov;
}

// A rectangle with rounded corners, optionally turned by angle radians about its centre.
inline std::vector<double> roundedRectCoverage(int w, int h, double cx, double cy, double halfW, double halfH,
                                               double radius, double angle = 0) {
    const double c = std::cos(angle), s = std::sin(angle);
    return sampledCoverage(w, h, [=](double x, double y) {
        const double dx = x - cx, dy = y - cy;
        const double u = std::fabs(dx * c + dy * s), v = std::fabs(-dx * s + dy * c);
        const double qx = u - (halfW - radius), qy = v - (halfH - radius);
        if (qx > radius || qy > radius) return false;
        if (qx <= 0 || qy <= 0) return true;
        return qx * qx + qy * qy <= radius * radius;
    });
}

inline std::vector<double> ellipseCoverage(int w, int h, double cx, double cy, double a, double b,
                                           double angle = 0) {
    const double c = std::cos(angle), s = std::sin(angle);
    return sampledCoverage(w, h, [=](double x, double y) {
        const double dx = x - cx, dy = y - cy;
        const double u = (dx * c + dy * s) / a, v = (-dx * s + dy * c) / b;
        return u * u + v * v <= 1;
    });
}

inline std::vector<double> triangleCoverage(int w, int h, double x0, double y0, double x1, double y1, double x2,
                                            double y2) {
    return sampledCoverage(w, h, [=](double x, double y) {
        const double d0 = (x1 - x0) * (y - y0) - (y1 - y0) * (x - x0);
        const double d1 = (x2 - x1) * (y - y1) - (y2 - y1) * (x - x1);
        const double d2 = (x0 - x2) * (y - y2) - (y0 - y2) * (x - x2);
        return (d0 >= 0 && d1 >= 0 && d2 >= 0) || (d0 <= 0 && d1 <= 0 && d2 <= 0);
    });
}

// The field of a whole-layer coverage raster, the way the macOS paths build it.
inline VelloraMaskField fieldFromCoverage(const std::vector<double> &cov, int w, int h, long segmentCount) {
    VelloraMaskField field;
    vellora::velloraBuildMaskFieldFromAlpha(cov, w, h, &field);
    field.segmentCount = segmentCount;
    return field;
}

// The controls at their defaults, with frost and grain as asked.
inline GlassInfo defaultGlassInfo() {
    GlassInfo info{};
    info.refraction = 80;
    info.depth = 72;
    info.dispersion = 35;
    info.angle = -45;
    info.intensity = 80;
    info.strokeWidth = 35;
    info.lightLengthLow = 0.625;
    info.lightLengthHigh = 0.76;
    info.splay = 56;
    info.frost = 14;
    info.mixPercent = 100;
    info.coolTintStrength = 42;
    info.colorOpacity = 20;
    info.noiseAmount = 0;
    info.noiseSeed = 1;
    info.coolTintEnabled = true;
    info.lightEnabled = true;
    info.glassColorEnabled = true;
    info.noiseEnabled = false;
    info.glassColor = PF_Pixel{255, 217, 217, 217};
    info.edgeFocus = 0;
    return info;
}

// Only the colour of the layer behind the glass is left: no shading, tint, light or grain.
inline GlassInfo plainGlassInfo() {
    GlassInfo info = defaultGlassInfo();
    info.depth = 0;
    info.frost = 0;
    info.intensity = 0;
    info.colorOpacity = 0;
    return info;
}

}  // namespace render_test

#include "effect/render/render_driver.h"

namespace render_test {

// What the render command does after the host's copy: the output starts as `before` (normally the
// input) and the driver of the pixel type draws the glass.
template <typename Pixel>
TestWorld<Pixel> renderOver(const TestWorld<Pixel> &input, const TestWorld<Pixel> &before, const GlassInfo &info,
                            const VelloraMaskField &field) {
    TestWorld<Pixel> out = before;
    PF_LayerDef outDef = out.def();
    if constexpr (PixelTraits<Pixel>::kDeep)
        vellora::render16(input.def(), outDef, info, field);
    else
        vellora::render8(input.def(), outDef, info, field);
    return out;
}

template <typename Pixel>
TestWorld<Pixel> renderFrame(const TestWorld<Pixel> &input, const GlassInfo &info, const VelloraMaskField &field) {
    return renderOver(input, input, info, field);
}

// Number of pixels that differ, and the first of them for the failure message.
template <typename Pixel>
struct WorldDiff {
    long count = 0;
    int x = -1, y = -1;
};

template <typename Pixel>
WorldDiff<Pixel> diffWorlds(const TestWorld<Pixel> &a, const TestWorld<Pixel> &b) {
    WorldDiff<Pixel> d;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            if (!samePixel(a.at(x, y), b.at(x, y)) && d.count++ == 0) {
                d.x = x;
                d.y = y;
            }
    return d;
}

}  // namespace render_test

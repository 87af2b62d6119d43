// Mask fields made by hand for the optics tests, so that they do not depend on the field build.
// Positions are layer pixels; in the Windows code paths the raster can be placed inside a larger
// layer, in the macOS code paths the raster is the layer.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

#include "effect/records/mask_field.h"

namespace optics_test {

using vellora::VelloraMaskField;

// A width x height raster of nothing, placed at (originX, originY) inside a frameWidth x
// frameHeight layer (the placement is ignored in the macOS code paths). Centroid in the middle,
// axes along the image, extents the raster's size.
inline VelloraMaskField emptyField(long width, long height, long originX = 0, long originY = 0,
                                   long frameWidth = 0, long frameHeight = 0) {
    VelloraMaskField f;
    f.width = width;
    f.height = height;
    if constexpr (vellora::kWindowsPaths) {
        f.originX = originX;
        f.originY = originY;
        f.frameWidth = frameWidth > 0 ? frameWidth : width;
        f.frameHeight = frameHeight > 0 ? frameHeight : height;
    }
    f.coverage.assign(static_cast<size_t>(width * height), 0.0);
    f.distance.assign(static_cast<size_t>(width * height), 0.0);
    f.centroidX = vellora::fieldOriginX(f) + (width - 1) * 0.5;
    f.centroidY = vellora::fieldOriginY(f) + (height - 1) * 0.5;
    f.extentU = static_cast<double>(width);
    f.extentV = static_cast<double>(height);
    f.minExtent = std::min(f.extentU, f.extentV);
    f.segmentCount = 4;
    f.minX = vellora::fieldOriginX(f);
    f.minY = vellora::fieldOriginY(f);
    f.maxX = f.minX + width - 1;
    f.maxY = f.minY + height - 1;
    return f;
}

inline size_t rasterIndex(const VelloraMaskField &f, long x, long y) {
    return static_cast<size_t>((y - vellora::fieldOriginY(f)) * f.width + (x - vellora::fieldOriginX(f)));
}

// Layer pixel (x, y), which must lie in the raster.
inline void setPixel(VelloraMaskField &f, long x, long y, double coverage, double distance) {
    f.coverage[rasterIndex(f, x, y)] = coverage;
    f.distance[rasterIndex(f, x, y)] = distance;
}

// Bounding box of the solid pixels and the largest distance, as a build would leave them.
inline void finishField(VelloraMaskField &f) {
    f.minX = f.minY = 1L << 30;
    f.maxX = f.maxY = -(1L << 30);
    f.maxDistance = 0;
    for (long r = 0; r < f.height; ++r) {
        for (long c = 0; c < f.width; ++c) {
            const size_t i = static_cast<size_t>(r * f.width + c);
            f.maxDistance = std::max(f.maxDistance, f.distance[i]);
            if (f.coverage[i] <= 0.01) continue;
            f.minX = std::min(f.minX, c + vellora::fieldOriginX(f));
            f.maxX = std::max(f.maxX, c + vellora::fieldOriginX(f));
            f.minY = std::min(f.minY, r + vellora::fieldOriginY(f));
            f.maxY = std::max(f.maxY, r + vellora::fieldOriginY(f));
        }
    }
}

// Chamfer distance (1 straight, sqrt 2 diagonal) of every inside pixel (coverage > 0.001) to the
// outside, the region beyond the raster counting as outside; found by relaxing until nothing
// changes (sweeping forwards and backwards in turn), which is slow but obviously right.
inline void fillChamferDistance(VelloraMaskField &f) {
    const double far = 1e9;
    for (size_t i = 0; i < f.coverage.size(); ++i) f.distance[i] = f.coverage[i] > 0.001 ? far : 0.0;
    auto at = [&f](long c, long r) {
        if (c < 0 || r < 0 || c >= f.width || r >= f.height) return 0.0;
        return f.distance[static_cast<size_t>(r * f.width + c)];
    };
    bool backward = false;
    for (bool changed = true; changed; backward = !backward) {
        changed = false;
        for (long rr = 0; rr < f.height; ++rr) {
            for (long cc = 0; cc < f.width; ++cc) {
                const long r = backward ? f.height - 1 - rr : rr;
                const long c = backward ? f.width - 1 - cc : cc;
                double &d = f.distance[static_cast<size_t>(r * f.width + c)];
                if (d == 0.0) continue;
                double best = d;
                for (long dr = -1; dr <= 1; ++dr) {
                    for (long dc = -1; dc <= 1; ++dc) {
                        if (dr == 0 && dc == 0) continue;
                        const double step = (dr != 0 && dc != 0) ? 1.4142135623730951 : 1.0;
                        best = std::min(best, at(c + dc, r + dr) + step);
                    }
                }
                if (best < d) {
                    d = best;
                    changed = true;
                }
            }
        }
    }
}

}  // namespace optics_test

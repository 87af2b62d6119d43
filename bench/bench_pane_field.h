// A rounded-rectangle pane as the mask field the driver benchmarks start from: coverage sampled
// 4 x 4 per pixel, then the field built the way each code path builds it (the Windows paths from the
// raster around the pane, grown by 6 and placed in the layer; the macOS paths from the whole layer).
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "effect/records/mask_field.h"
#include "effect/shape/mask_field_build.h"

namespace bench_pane {

// Pixel (x, y) covers the square from (x - 0.5, y - 0.5) to (x + 0.5, y + 0.5).
inline std::vector<double> roundedPaneCoverage(long width, long height, double cx, double cy, double halfW,
                                               double halfH, double radius) {
    std::vector<double> cov(static_cast<size_t>(width * height), 0.0);
    for (long y = 0; y < height; ++y) {
        if (std::fabs(y - cy) > halfH + 1) continue;
        for (long x = 0; x < width; ++x) {
            int hits = 0;
            for (int s = 0; s < 16; ++s) {
                const double u = std::fabs(x - 0.375 + (s % 4) * 0.25 - cx) - (halfW - radius);
                const double v = std::fabs(y - 0.375 + (s / 4) * 0.25 - cy) - (halfH - radius);
                hits += u <= radius && v <= radius && (u <= 0 || v <= 0 || u * u + v * v <= radius * radius);
            }
            cov[static_cast<size_t>(y * width + x)] = hits / 16.0;
        }
    }
    return cov;
}

// The raster the Windows shape front end keeps: the non-zero coverage grown by 6, inside the layer.
inline void buildAroundMask(const std::vector<double> &cov, long width, long height,
                            vellora::VelloraMaskField &field) {
    long x0 = width, y0 = height, x1 = -1, y1 = -1;
    for (long y = 0; y < height; ++y)
        for (long x = 0; x < width; ++x)
            if (cov[static_cast<size_t>(y * width + x)] > 0) {
                x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
    x0 = std::max(x0 - 6, 0L), y0 = std::max(y0 - 6, 0L);
    x1 = std::min(x1 + 6, width - 1), y1 = std::min(y1 + 6, height - 1);
    std::vector<double> crop;
    for (long y = y0; y <= y1; ++y)
        crop.insert(crop.end(), cov.begin() + y * width + x0, cov.begin() + y * width + x1 + 1);
    vellora::velloraBuildMaskFieldFromAlpha(crop, x1 - x0 + 1, y1 - y0 + 1, &field, x0, y0, width, height);
}

inline vellora::VelloraMaskField paneField(const std::vector<double> &cov, long width, long height, long segments) {
    vellora::VelloraMaskField field;
    if constexpr (vellora::kWindowsPaths)
        buildAroundMask(cov, width, height, field);
    else
        vellora::velloraBuildMaskFieldFromAlpha(cov, width, height, &field);
    field.segmentCount = segments;
    return field;
}

}  // namespace bench_pane

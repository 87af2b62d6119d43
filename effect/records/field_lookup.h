// Reading a field raster (coverage or distance) at a layer pixel: the position is clamped to the
// layer, shifted by the raster's origin, and reads 0 outside the raster, for an empty raster or for
// a layer without size. Everything that reads coverage or distance goes through here.
#pragma once

#include <cstddef>
#include <vector>

#include "effect/records/mask_field.h"

VELLORA_NAMESPACE_BEGIN

inline double velloraFieldValue(const VelloraMaskField &field, const RasterVector<double> &raster,
                                long x, long y) {
    const long frameWidth = fieldFrameWidth(field);
    const long frameHeight = fieldFrameHeight(field);
    if (raster.empty() || frameWidth <= 0 || frameHeight <= 0) return 0.0;
    x = x < 0 ? 0 : (x >= frameWidth ? frameWidth - 1 : x);
    y = y < 0 ? 0 : (y >= frameHeight ? frameHeight - 1 : y);
    const long rx = x - fieldOriginX(field);
    const long ry = y - fieldOriginY(field);
    if (rx < 0 || ry < 0 || rx >= field.width || ry >= field.height) return 0.0;
    const size_t index = static_cast<size_t>(ry) * static_cast<size_t>(field.width) + static_cast<size_t>(rx);
    return index < raster.size() ? raster[index] : 0.0;
}

inline double velloraCoverageAt(const VelloraMaskField &field, long x, long y) {
    return velloraFieldValue(field, field.coverage, x, y);
}

inline double velloraDistanceAt(const VelloraMaskField &field, long x, long y) {
    return velloraFieldValue(field, field.distance, x, y);
}

VELLORA_NAMESPACE_END

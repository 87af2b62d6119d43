// VelloraMaskField: the glass shape of one frame, derived from a coverage raster and read by every
// later stage. Positions (centroid, bounding box) are layer pixels; only the two rasters are indexed
// in raster coordinates (layer position minus the origin).
//
// In the Windows code paths the raster covers only the mask's neighbourhood and is placed by an
// origin inside a frame (the layer); in the macOS code paths the raster is the whole layer, and the
// placement members, which then say just that, are read by nothing: the accessors below stand for
// them.
#pragma once

#include <vector>

#include "effect/memory/raster_vector.h"
#include "effect/variant/code_paths.h"

VELLORA_NAMESPACE_BEGIN

struct VelloraMaskField {
    long frameWidth = 0;
    long frameHeight = 0;
    long width = 0;
    long height = 0;
    long originX = 0;
    long originY = 0;
    double centroidX = 0;
    double centroidY = 0;
    double extentU = 0;
    double extentV = 0;
    double minExtent = 0;
    double maxDistance = 0;
    long segmentCount = 0;
    double axisUX = 1;
    double axisUY = 0;
    double axisVX = 0;
    double axisVY = 1;
    long minX = 0;
    long minY = 0;
    long maxX = 0;
    long maxY = 0;
    RasterVector<double> coverage;
    RasterVector<double> distance;
};

// The layer the raster lies in, and where the raster starts inside it; written once here so that
// code reading a field does not depend on which code paths are built.
inline long fieldFrameWidth(const VelloraMaskField &f) {
    if constexpr (kWindowsPaths)
        return f.frameWidth;
    else
        return f.width;
}
inline long fieldFrameHeight(const VelloraMaskField &f) {
    if constexpr (kWindowsPaths)
        return f.frameHeight;
    else
        return f.height;
}
inline long fieldOriginX(const VelloraMaskField &f) {
    if constexpr (kWindowsPaths)
        return f.originX;
    else
        return 0;
}
inline long fieldOriginY(const VelloraMaskField &f) {
    if constexpr (kWindowsPaths)
        return f.originY;
    else
        return 0;
}

VELLORA_NAMESPACE_END

// Soft depth falloff: how strongly the glass's edge effects act at a pixel, 1 at and outside the rim
// and falling towards 0 deep inside, smoothed with a fixed 13-tap kernel.
#pragma once

#include <vector>

#include "records/mask_field.h"

VELLORA_NAMESPACE_BEGIN

// Width of the falloff curve in pixels (>= 0.5), once per render.
double velloraDepthFalloffScale(double depth, double minExtent, double maxDistance, long segmentCount);

// The curve at distance d; mode is (Depth > 0).
double depthFalloffValue(double d, double scale, bool mode);

// The curve smoothed over the 13 taps around layer pixel (x, y).
double softDepthFalloff(const VelloraMaskField &field, int x, int y, double scale, bool mode);

#if VELLORA_WINDOWS_PATHS
// The curve evaluated once per pixel of the field's solid box grown by 4 (clipped to the layer).
struct DepthFalloffBuffer {
    int left = 0;
    int top = 0;
    int columns = 0;
    int rows = 0;
    std::vector<double> values;  // columns x rows, row-major
};

void buildDepthFalloffBuffer(const VelloraMaskField &field, double scale, bool mode,
                             DepthFalloffBuffer &buffer);

// Equals softDepthFalloff at every pixel of the solid box grown by 2.
double velloraDepthFalloffFromBuffer(const DepthFalloffBuffer &buffer, int x, int y);
#endif

VELLORA_NAMESPACE_END

// Soft depth falloff: how strongly the glass's edge effects act at a pixel, 1 at and outside the rim
// and falling towards 0 deep inside, smoothed with a fixed 13-tap kernel.
#pragma once

#include <vector>

#include "effect/optics/depth_falloff_taps.h"
#include "effect/optics/falloff_curve.h"
#include "effect/optics/falloff_distance.h"
#include "effect/records/mask_field.h"

VELLORA_NAMESPACE_BEGIN

// Width of the falloff curve in pixels (>= 0.5), once per render.
double velloraDepthFalloffScale(double depth, double minExtent, double maxDistance, long segmentCount);

// The curve at distance d; mode is (Depth > 0).
double depthFalloffValue(double d, double scale, bool mode);

// The curve smoothed over the 13 taps around layer pixel (x, y).
double softDepthFalloff(const VelloraMaskField &field, int x, int y, double scale, bool mode);

// The same over any field reader (effect/records/field_reader.h).
template <typename Reader>
inline double softDepthFalloffFrom(const Reader &reader, double maxDistance, int x, int y, double scale,
                                   bool mode) {
    double sum = 0.0;
    for (const DepthFalloffTap &tap : kDepthFalloffTaps) {
        const double d =
            falloffDistanceFrom(reader, maxDistance, static_cast<long>(x) + tap.dx, static_cast<long>(y) + tap.dy);
        sum += falloffCurve(d, scale, mode) * tap.weight;
    }
    return sum;
}

// Windows code paths: the curve evaluated once per pixel of the field's solid box grown by 4
// (clipped to the layer).
struct DepthFalloffBuffer {
    int left = 0;
    int top = 0;
    int columns = 0;
    int rows = 0;
    RasterVector<double> values;  // columns x rows, row-major
};

void buildDepthFalloffBuffer(const VelloraMaskField &field, double scale, bool mode,
                             DepthFalloffBuffer &buffer);

// Near the buffer's edge the taps repeat the buffer's border, as the direct form repeats the layer's.
double depthFalloffAtBufferEdge(const DepthFalloffBuffer &buffer, int x, int y);

// True when every tap around (x, y) lies inside the buffer.
inline bool depthFalloffBufferInterior(const DepthFalloffBuffer &buffer, int x, int y) {
    return x >= buffer.left + kDepthFalloffTapReach && y >= buffer.top + kDepthFalloffTapReach &&
           x < buffer.left + buffer.columns - kDepthFalloffTapReach &&
           y < buffer.top + buffer.rows - kDepthFalloffTapReach;
}

// Equals softDepthFalloff at every pixel of the solid box grown by 2. Inline: the kernel calls it
// for every glass pixel, and away from the buffer's edge every tap lies inside the buffer.
inline double velloraDepthFalloffFromBuffer(const DepthFalloffBuffer &buffer, int x, int y) {
    // A buffer over no pixels stands for a field without distances: everything is rim.
    if (buffer.values.empty()) return 1.0;
    if (!depthFalloffBufferInterior(buffer, x, y)) return depthFalloffAtBufferEdge(buffer, x, y);
    const long stride = buffer.columns;
    const double *centre = buffer.values.data() + (y - buffer.top) * stride + (x - buffer.left);
    double sum = 0.0;
    for (const DepthFalloffTap &tap : kDepthFalloffTaps) sum += centre[tap.dy * stride + tap.dx] * tap.weight;
    return sum;
}

// The same for `count` consecutive pixels from (x, y) rightwards, every one interior: each tap is
// then one run along a buffer row, and the pixels' sums (each in tap order) go in vector lanes.
inline void velloraDepthFalloffRunFromBuffer(const DepthFalloffBuffer &buffer, int x, int y, int count,
                                             double *out) {
    const long stride = buffer.columns;
    const double *centre = buffer.values.data() + (y - buffer.top) * stride + (x - buffer.left);
    for (int i = 0; i < count; ++i) out[i] = 0.0;
    for (const DepthFalloffTap &tap : kDepthFalloffTaps) {
        const double *taps = centre + tap.dy * stride + tap.dx;
        const double weight = tap.weight;
        for (int i = 0; i < count; ++i) out[i] += taps[i] * weight;
    }
}

VELLORA_NAMESPACE_END

// Windows code paths only; the macOS module leaves it out, as nothing there calls it.
#include "effect/render/shape_sine_memo.h"

#include <cmath>

#include "effect/render/shape_axes.h"
#include "effect/render/smoothstep.h"

VELLORA_NAMESPACE_BEGIN

namespace {

// The layer pixel nearest the centroid along one axis, kept inside the layer.
long nearestInside(double centre, long size) {
    const double r = std::floor(centre + 0.5);
    return r < 0 ? 0 : (r > static_cast<double>(size - 1) ? size - 1 : static_cast<long>(r));
}

}  // namespace

void buildShapeSineMemo(const VelloraMaskField &field, ShapeSineMemo &memo) {
    memo = ShapeSineMemo();
    const long width = fieldFrameWidth(field), height = fieldFrameHeight(field);
    if (field.segmentCount == 3 || width <= 0 || height <= 0) return;
    const ShapeAxes axes(field);
    // Formed as the kernel forms them: offsets from the centroid, then ShapeAxes::s and ::t, clamped.
    const double dyCentre = nearestInside(field.centroidY, height) - field.centroidY;
    const double dxCentre = nearestInside(field.centroidX, width) - field.centroidX;
    memo.uKey.resize(static_cast<size_t>(width));
    memo.uSine.resize(static_cast<size_t>(width));
    for (long x = 0; x < width; ++x) {
        const double uc = glassClamp(axes.s(x - field.centroidX, dyCentre), -1, 1);
        memo.uKey[static_cast<size_t>(x)] = uc;
        memo.uSine[static_cast<size_t>(x)] = std::sin(M_PI * uc);
    }
    memo.vKey.resize(static_cast<size_t>(height));
    memo.vSine.resize(static_cast<size_t>(height));
    for (long y = 0; y < height; ++y) {
        const double vc = glassClamp(axes.t(dxCentre, y - field.centroidY), -1, 1);
        memo.vKey[static_cast<size_t>(y)] = vc;
        memo.vSine[static_cast<size_t>(y)] = std::sin(M_PI * vc);
    }
}

VELLORA_NAMESPACE_END

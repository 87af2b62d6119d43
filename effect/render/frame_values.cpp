/*
 * Turns raw controls into bounded per-frame factors that rows share; each function is stateless
 * and independent of the others.
 */
#include "effect/render/frame_values.h"

#include <algorithm>
#include <cmath>

#include "effect/render/smoothstep.h"

VELLORA_NAMESPACE_BEGIN

double computeGlassScale(double minExtent) {
    const double q = minExtent / 320;
    return q < 0.18 ? 0.18 : std::min(1.5, q);
}

double computeDepthRamp(double depth) {
    const double w = glassClamp((depth - 2) / 58, 0, 1);
    return glassSmoothstep(w);
}

double computeFraction(double percent) { return glassClamp(percent * 0.01, 0, 1); }

int computeFrostRadius(double frost) {
    const double r = std::floor(frost + 0.5);
    // Capping before the cast keeps a huge frost within int: 2.5 gives 3, 500 gives 100.
    return r < 1 ? 1 : static_cast<int>(std::min(100.0, r));
}

LightDirection computeLightDirection(double angleDegrees) {
    const double a = angleDegrees * M_PI / 180;
    return {std::cos(a), std::sin(a)};
}

VELLORA_NAMESPACE_END

/*
 * Gives the falloff curve and its smoothed form plain functions, with each tap's distance read
 * through the field's general lookup.
 */
#include "effect/optics/depth_falloff.h"

#include "effect/optics/falloff_curve.h"

VELLORA_NAMESPACE_BEGIN

double depthFalloffValue(double d, double scale, bool mode) { return falloffCurve(d, scale, mode); }

double softDepthFalloff(const VelloraMaskField &field, int x, int y, double scale, bool mode) {
    return softDepthFalloffFrom(FieldLookupReader{field}, field.maxDistance, x, y, scale, mode);
}

VELLORA_NAMESPACE_END

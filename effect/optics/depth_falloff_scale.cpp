#include "effect/optics/depth_falloff.h"

VELLORA_NAMESPACE_BEGIN

double velloraDepthFalloffScale(double depth, double minExtent, double maxDistance, long segmentCount) {
    // Large shapes get a wider curve, but never wider than the shape is deep.
    double k = minExtent / 320;
    k = k < 0.18 ? 0.18 : (k > 1.5 ? 1.5 : k);
    const double base = (depth * 0.82 + 1.5) * k;
    const double hiCandidate = maxDistance * 0.84;
    const double hi = hiCandidate > 0.5 ? hiCandidate : 0.5;
    const double lo = hi < 1.0 ? hi : 1.0;
    const double s = base < lo ? lo : (base < hi ? base : hi);
    // A triangle's distance field peaks sharply; stretch the curve past its apex so that the
    // centre is not left flat.
    if (segmentCount == 3 && maxDistance > 0.5 && s >= maxDistance * 0.75) return maxDistance * 1.2;
    return s;
}

VELLORA_NAMESPACE_END

#include "optics/depth_falloff.h"

#include "optics/depth_falloff_taps.h"
#include "optics/falloff_distance.h"

VELLORA_NAMESPACE_BEGIN

namespace {

// 4 x (2^(1/4) - 1): puts the curve's half-way point at half the scale.
constexpr double kFalloffK = 0.7568284600108841;

// A long-tailed bump for positive Depth: deep glass keeps a trace of the edge effects. The fourth
// power is two squarings rather than pow() so that every math library gives the same bits.
double bumpFalloff(double d, double scale) {
    if (scale <= 0) return 0.0;
    const double q = (d > 0 ? d : 0.0) / scale;
    const double p = 1 + kFalloffK * (q * q);
    const double p2 = p * p;
    return 1 / (p2 * p2);
}

// One minus smoothstep: the edge effects end exactly at the scale. A quotient that is not a number
// counts as the rim.
double smoothstepFalloff(double d, double scale) {
    double q = d / scale;
    q = q > 0 ? (q < 1 ? q : 1.0) : 0.0;
    return 1 - (3 - 2 * q) * (q * q);
}

}  // namespace

double depthFalloffValue(double d, double scale, bool mode) {
    return mode ? bumpFalloff(d, scale) : smoothstepFalloff(d, scale);
}

double softDepthFalloff(const VelloraMaskField &field, int x, int y, double scale, bool mode) {
    double sum = 0.0;
    for (const DepthFalloffTap &tap : kDepthFalloffTaps) {
        const double d = falloffDistanceAt(field, static_cast<long>(x) + tap.dx, static_cast<long>(y) + tap.dy);
        sum += depthFalloffValue(d, scale, mode) * tap.weight;
    }
    return sum;
}

VELLORA_NAMESPACE_END

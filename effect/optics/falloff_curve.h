// The falloff curve of one distance, inline so that the per-pixel loops that evaluate it (the direct
// form's 13 taps, the Windows buffer's fill) keep it in registers.
#pragma once

#include "effect/variant/code_paths.h"

VELLORA_NAMESPACE_BEGIN

// 4 x (2^(1/4) - 1): puts the curve's half-way point at half the scale.
constexpr double kFalloffK = 0.7568284600108841;

// A long-tailed bump for positive Depth: deep glass keeps a trace of the edge effects. The fourth
// power is two squarings rather than pow() so that every math library gives the same bits.
inline double bumpFalloff(double d, double scale) {
    if (scale <= 0) return 0.0;
    const double q = (d > 0 ? d : 0.0) / scale;
    const double p = 1 + kFalloffK * (q * q);
    const double p2 = p * p;
    return 1 / (p2 * p2);
}

// One minus smoothstep: the edge effects end exactly at the scale. A quotient that is not a number
// counts as the rim.
inline double smoothstepFalloff(double d, double scale) {
    double q = d / scale;
    q = q > 0 ? (q < 1 ? q : 1.0) : 0.0;
    return 1 - (3 - 2 * q) * (q * q);
}

inline double falloffCurve(double d, double scale, bool mode) {
    return mode ? bumpFalloff(d, scale) : smoothstepFalloff(d, scale);
}

VELLORA_NAMESPACE_END

// The clamp and smoothstep of the glass formulas, written so that the comparisons run exactly as
// the formulas state them (a NaN is neither below nor above a bound and passes through a clamp).
#pragma once

#include "effect/variant/code_paths.h"

VELLORA_NAMESPACE_BEGIN

inline double glassClamp(double a, double lo, double hi) { return a < lo ? lo : (a > hi ? hi : a); }

// t x t x (3 - 2t), for t in [0, 1].
inline double glassSmoothstep(double t) { return t * t * (3 - 2 * t); }

// Rises from 0 at e0 to 1 at e1; a step at e1 when the edges do not rise.
inline double glassSmoothstepBetween(double e0, double e1, double x) {
    if (e0 < e1) return glassSmoothstep(glassClamp((x - e0) / (e1 - e0), 0, 1));
    return x >= e1 ? 1.0 : 0.0;
}

VELLORA_NAMESPACE_END

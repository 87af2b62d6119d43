// The fixed 13-tap smoothing kernel of the depth falloff. The direct form and the Windows buffer
// both walk it in this order, so that their sums round identically.
#pragma once

#include "effect/variant/code_paths.h"

VELLORA_NAMESPACE_BEGIN

struct DepthFalloffTap {
    int dx;
    int dy;
    double weight;
};

constexpr int kDepthFalloffTapCount = 13;

// The weights add up to 1.
constexpr DepthFalloffTap kDepthFalloffTaps[kDepthFalloffTapCount] = {
    {0, 0, 0.34},    {-1, 0, 0.085},  {1, 0, 0.085},  {0, -1, 0.085}, {0, 1, 0.085},
    {-1, -1, 0.045}, {1, -1, 0.045},  {-1, 1, 0.045}, {1, 1, 0.045},  {-2, 0, 0.035},
    {2, 0, 0.035},   {0, -2, 0.035},  {0, 2, 0.035},
};

// How far the kernel reaches from its centre pixel.
constexpr int kDepthFalloffTapReach = 2;

VELLORA_NAMESPACE_END

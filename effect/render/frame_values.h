// The values of a frame that every glass pixel shares, each computed once by the render driver.
#pragma once

#include "effect/variant/code_paths.h"

VELLORA_NAMESPACE_BEGIN

// Size scale of the glass: minExtent / 320, kept within [0.18, 1.5].
double computeGlassScale(double minExtent);

// Smoothstep of (depth - 2) / 58 clamped to [0, 1].
double computeDepthRamp(double depth);

// A control in percent as a fraction in [0, 1].
double computeFraction(double percent);

// Box radius of the frost backdrop: frost rounded half up, within [1, 100].
int computeFrostRadius(double frost);

struct LightDirection {
    double cosine;
    double sine;
};

// Direction of the light for an angle in degrees.
LightDirection computeLightDirection(double angleDegrees);

VELLORA_NAMESPACE_END

// The rectangle of the output the glass rows walk: the shape's bounding box grown by 2 pixels on
// every side and cut to the output.
#pragma once

#include "effect/records/mask_field.h"

VELLORA_NAMESPACE_BEGIN

struct GlassRegion {
    int xFirst;  // inclusive
    int xLast;   // inclusive
    int yFirst;  // inclusive
    int yEnd;    // exclusive
};

GlassRegion computeGlassRegion(const VelloraMaskField &field, long outputWidth, long outputHeight);

VELLORA_NAMESPACE_END

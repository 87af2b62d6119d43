// The distance the falloff curve is evaluated at: the field's distance at a layer pixel, kept within
// [0, maxDistance]. The direct form and the Windows buffer read distances only through here.
#pragma once

#include "records/field_lookup.h"

VELLORA_NAMESPACE_BEGIN

inline double falloffDistanceAt(const VelloraMaskField &field, long x, long y) {
    const double d = velloraDistanceAt(field, x, y);
    if (d < 0) return 0.0;
    return d > field.maxDistance ? field.maxDistance : d;
}

VELLORA_NAMESPACE_END

// The distance the falloff curve is evaluated at: the field's distance at a layer pixel, kept within
// [0, maxDistance]. The direct form and the Windows buffer read distances only through here.
#pragma once

#include "effect/records/field_reader.h"

VELLORA_NAMESPACE_BEGIN

template <typename Reader>
inline double falloffDistanceFrom(const Reader &reader, double maxDistance, long x, long y) {
    const double d = reader.distance(x, y);
    if (d < 0) return 0.0;
    return d > maxDistance ? maxDistance : d;
}

inline double falloffDistanceAt(const VelloraMaskField &field, long x, long y) {
    return falloffDistanceFrom(FieldLookupReader{field}, field.maxDistance, x, y);
}

VELLORA_NAMESPACE_END

/*
 * Binds the smoothed inward distance to the general lookup, for callers holding just a field.
 */
#include "effect/optics/lens_normal.h"
#include "effect/optics/light_inward_distance.h"

VELLORA_NAMESPACE_BEGIN

double velloraLightInwardDistance(const VelloraMaskField &field, long x, long y) {
    return lightInwardDistanceFrom(FieldLookupReader{field}, x, y);
}

VELLORA_NAMESPACE_END

/*
 * Chooses the normal by segment count; only the three-segment form reads distances, here through
 * the general lookup.
 */
#include "effect/optics/lens_normal.h"

VELLORA_NAMESPACE_BEGIN

void velloraShapeLensNormal(const VelloraMaskField &field, long x, long y, double *nx, double *ny) {
    if (field.segmentCount == 3) {
        distanceGradientNormal(field, FieldLookupReader{field}, x, y, nx, ny);
    } else {
        superellipseNormal(field, shapeCoordinates(field, x, y), nx, ny);
    }
}

VELLORA_NAMESPACE_END

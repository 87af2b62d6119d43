#include "effect/shape/grid_distances.h"

VELLORA_NAMESPACE_BEGIN

void alignGridDistances(VelloraMaskField &field, const RenderScale &grid) {
    if (!(grid.length < 1.0)) return;
    const double excess = 1.0 - grid.length;
    for (double &d : field.distance)
        if (d > 0.0) d -= excess;
    field.maxDistance -= excess;
    field.extentU -= excess;
    field.extentV -= excess;
    field.minExtent -= excess;
}

VELLORA_NAMESPACE_END

// The outward unit normal of the glass surface at a layer pixel, and how far a pixel lies inside the
// edge. Pure functions of the field; safe from any number of rows at once.
#pragma once

#include "records/mask_field.h"

VELLORA_NAMESPACE_BEGIN

// Writes both components on every call; the result always has length 1.
void velloraShapeLensNormal(const VelloraMaskField &field, long x, long y, double *nx, double *ny);

// Inside distance smoothed over the 3 x 3 neighbourhood and corrected by partial coverage, in
// [0, maxDistance]; pixels deeper than 10 return their distance as it is.
double velloraLightInwardDistance(const VelloraMaskField &field, long x, long y);

VELLORA_NAMESPACE_END

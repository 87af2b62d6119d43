// The principal axes of the solid pixels: second moments about the centroid decide the angle theta
// of axis U; a nearly isotropic shape keeps theta = 0 so that circles and squares do not pick an
// arbitrary direction from rasterisation noise.
#pragma once

#include "effect/shape/coverage_scan.h"
#include "effect/records/mask_field.h"

VELLORA_NAMESPACE_BEGIN

struct SecondMoments {
    double sxx = 0;
    double syy = 0;
    double sxy = 0;
};

// Coverage-weighted moments of the solid pixels of `solid` about the field's centroid.
SecondMoments solidMoments(const VelloraMaskField &field, const RasterBox &solid);

// 0 unless the moments are large enough and anisotropic enough to define a direction.
double principalAngle(const SecondMoments &m);

// Axis U = (cos theta, sin theta), axis V = (-sin theta, cos theta).
void setPrincipalAxes(VelloraMaskField &field, double theta);

VELLORA_NAMESPACE_END

// Inside distance by the two-pass chamfer transform: 1 per straight step, sqrt 2 per diagonal step,
// measured to the nearest outside pixel, where everything beyond the raster counts as outside (a
// pixel on the raster's edge is at distance 1).
#pragma once

#include <vector>

#include "shape/coverage_scan.h"

VELLORA_NAMESPACE_BEGIN

// distance: width x height values, row-major; inside pixels hold a starting value larger than any
// real distance, all others 0. Only pixels of `box` are visited (pixels outside it must be outside);
// returns the largest distance found, 0 when there is no inside pixel.
double chamferDistance(std::vector<double> &distance, long width, long height, const RasterBox &box);

VELLORA_NAMESPACE_END

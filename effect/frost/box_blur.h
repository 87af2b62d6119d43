// Three passes of a separable box filter with exact integer window sums and truncating averages,
// clamp-to-edge; the result depends only on the pixels, the radius and the passes.
#pragma once

#include <vector>

#include "hostapi/host.h"
#include "effect/memory/raster_vector.h"
#include "effect/variant/code_paths.h"

VELLORA_NAMESPACE_BEGIN

// Blurs image (width x height, row-major) in place; radius is clamped to [1, 200]. Empty or
// inconsistent images are left as they are.
template <typename Pixel, typename Channel, typename Sum>
void velloraFrostBoxBlur(std::vector<Pixel> *image, long width, long height, long radius, long passes);
template <typename Pixel, typename Channel, typename Sum>
void velloraFrostBoxBlur(RasterVector<Pixel> *image, long width, long height, long radius, long passes);

VELLORA_NAMESPACE_END

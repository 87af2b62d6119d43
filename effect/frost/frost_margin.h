// How far around the glass's bounding box the frost backdrop must reach: as far as refraction,
// splay and dispersion can displace a sample, plus the spread of the blur itself.
#pragma once

#include "effect/records/glass_info.h"
#include "effect/variant/code_paths.h"
#include "effect/records/mask_field.h"

VELLORA_NAMESPACE_BEGIN

// The blur radius the backdrop uses for a requested radius: at least 1, at most 200.
int frostBlurRadius(int radius);

// Margin in pixels for the blur radius r (already limited by frostBlurRadius).
int frostMargin(const VelloraMaskField &field, const GlassInfo &info, int r);

VELLORA_NAMESPACE_END

// --pixel-aspect: the width of the layer's pixels over their height, as the host's
// in_data->pixel_aspect_ratio holds it: a whole number, a decimal or a ratio (2, 2/1, 0.9, 9/10),
// kept exactly in lowest terms, from 1/16 to 16.
#pragma once

#include <string>

#include "hostapi/effect_api.h"

namespace vellora_render {

// Throws UsageError for anything else.
PF_RationalScale parsePixelAspect(const std::string &text);

}  // namespace vellora_render

// --resolution: the host's preview resolutions, full, half, third and quarter, or any 1/N of the
// layer as a whole number N (1 to 64). The host reduces the layer by N in each direction.
#pragma once

#include <string>

#include "hostapi/effect_api.h"

namespace vellora_render {

// Throws UsageError for anything else.
PF_RationalScale parseResolution(const std::string &text);

}  // namespace vellora_render

// 16-bit image files use 0..65535 per channel; the host's 16-bit worlds use 0..32768. Both ways
// round to the nearest value, so every host value survives a trip out to a file and back.
#pragma once

#include "hostapi/effect_api.h"

namespace vellora_render {

A_u_short hostFromFile16(A_u_short fileValue);
// Values above the host's white (which no world should hold) are written as white.
A_u_short fileFromHost16(A_u_short hostValue);

}  // namespace vellora_render

// The host's "AEGP Mask Suite" 1: MaskWorldWithPath scan-converts a checked-out outline into a
// world's alpha (see scan_conversion.h), through hostCall() under the name "MaskWorldWithPath".
#pragma once

#include "hostapi/mask_suite.h"

namespace headless {

const AEGP_MaskSuite1 &maskSuite();

}  // namespace headless

// The host's "AEGP Mask Suite" 1: PF_MaskWorldWithPath scan-converts a checked-out outline, given
// by the address of its handle, into a world's alpha (see scan_conversion.h), through hostCall()
// under the name "PF_MaskWorldWithPath".
#pragma once

#include "hostapi/mask_suite.h"

namespace headless {

// The name and version the suite is registered under.
constexpr const char *kMaskSuiteName = "AEGP Mask Suite";
constexpr A_long kMaskSuiteVersion = 1;

const PF_MaskSuite1 &maskSuite();

}  // namespace headless

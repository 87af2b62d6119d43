// "AEGP Mask Suite" 1: the host scan-converts a mask outline into the alpha of a world.
#pragma once

#include "hostapi/effect_api.h"
#include "hostapi/path_suites.h"

#define kAEGPMaskSuite "AEGP Mask Suite"
#define kAEGPMaskSuiteVersion1 1

struct AEGP_MaskSuite1 {
    // Multiplies the outline's coverage into the alpha of the pixels inside box.
    PF_Err (*MaskWorldWithPath)(PF_ProgPtr effect_ref, PF_PathOutlinePtr mask, PF_FpLong feather_x,
                                PF_FpLong feather_y, PF_Boolean invert, PF_FpLong opacity,
                                PF_Quality quality, PF_EffectWorld *worldP, PF_Rect *box);
};

// The mask suite, acquired by the name "AEGP Mask Suite" at version 1: the host scan-converts a
// checked-out outline into the alpha of a world. The outline is passed by the address of the handle
// PF_CheckoutPath gave out. The host packs this table to 2-byte alignment.
//
// The name is spelled out where the suite is acquired (effect/shape/shape_host_resources.h): the host's
// headers have a same-looking name macro that stands for a different suite.
#pragma once

#include "hostapi/effect_api.h"
#include "hostapi/path_suites.h"

#pragma pack(push, 2)
struct PF_MaskSuite1 {
    // Multiplies the outline's coverage into the alpha of the pixels inside box.
    PF_Err (*PF_MaskWorldWithPath)(PF_ProgPtr effect_ref, PF_PathOutlinePtr *mask, PF_FpLong feather_x,
                                   PF_FpLong feather_y, PF_Boolean invert, PF_FpLong opacity,
                                   PF_Quality quality, PF_EffectWorld *worldP, PF_Rect *box);
};
#pragma pack(pop)

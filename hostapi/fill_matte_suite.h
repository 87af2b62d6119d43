// "PF Fill Matte Suite" 2: filling a rectangle of a world (or the whole world) with one colour.
#pragma once

#include "hostapi/effect_api.h"

#define kPFFillMatteSuite "PF Fill Matte Suite"
#define kPFFillMatteSuiteVersion2 2

struct PF_FillMatteSuite2 {
    // A null rectangle means the whole world.
    PF_Err (*fill)(PF_ProgPtr effect_ref, const PF_Pixel *color, const PF_Rect *dst_rect,
                   PF_EffectWorld *world);
    PF_Err (*fill16)(PF_ProgPtr effect_ref, const PF_Pixel16 *color, const PF_Rect *dst_rect,
                     PF_EffectWorld *world);
};

// "PF Fill Matte Suite" 2: filling a rectangle of a world (or the whole world) with one colour. The
// effect calls fill and fill16; the later slots keep the host's table whole.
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
    PF_UnusedCallback fill_float;
    PF_UnusedCallback premultiply;
    PF_UnusedCallback premultiply_color;
    PF_UnusedCallback premultiply_color16;
    PF_UnusedCallback premultiply_color_float;
};

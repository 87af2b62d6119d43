// The host's copy of pixels between two world records, the work behind utils->copy.
#pragma once

#include "hostapi/effect_api.h"

namespace headless {

// Copies src_rect of src to dst_rect of dst; a null rectangle stands for its whole world. Both
// rectangles must be the same size (the host does not scale), lie inside their worlds, and the worlds
// must have the same depth; otherwise PF_Err_BAD_CALLBACK_PARAM and nothing is written. Works on the
// records alone, so copies of a world's record serve as well as the world's own.
PF_Err copyWorldPixels(const PF_EffectWorld &src, PF_EffectWorld &dst, const PF_Rect *src_rect,
                       const PF_Rect *dst_rect);

// A rectangle that lies inside the world (empty rectangles included).
bool rectInside(const PF_Rect &rect, const PF_EffectWorld &world);

}  // namespace headless

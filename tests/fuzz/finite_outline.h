// An outline a reader accepted holds finite numbers only, even where the numbers it read were finite
// and only what it computed from them (relative moves, handle offsets) is not.
#pragma once

#include <cmath>

#include "headless/raster/mask_outline.h"

namespace vellora_fuzz {

inline bool outlineIsFinite(const headless::MaskOutline &outline) {
    for (const PF_PathVertex &v : outline.vertices) {
        const double values[] = {v.x, v.y, v.tan_in_x, v.tan_in_y, v.tan_out_x, v.tan_out_y};
        for (double value : values)
            if (!std::isfinite(value)) return false;
    }
    return true;
}

}  // namespace vellora_fuzz

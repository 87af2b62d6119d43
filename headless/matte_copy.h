// A copy of a matte's alpha as the host's scan conversion left it, kept for tools that show what the
// module was given to read.
#pragma once

#include <vector>

#include "hostapi/effect_api.h"

namespace headless {

struct MatteCopy {
    A_long width = 0;
    A_long height = 0;
    bool deep = false;
    // Row-major raw alpha values in the world's own scale (0..255 or 0..32768).
    std::vector<A_u_short> alpha;
};

// The alpha of every pixel of the world; empty for a world without pixel memory.
MatteCopy copyMatteAlpha(const PF_EffectWorld &world);

}  // namespace headless

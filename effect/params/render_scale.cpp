/*
 * Converts the host's two downsample fractions into a factor per axis and a single factor for
 * lengths. An axis whose fraction is unusable keeps the value RenderScale starts with.
 */
#include "effect/records/render_scale.h"

#include <cmath>

VELLORA_NAMESPACE_BEGIN

namespace {

bool usableFactor(const PF_RationalScale &f) {
    // The sign test comes first because a negative num would turn huge in the unsigned cast.
    return f.num > 0 && f.den > 0 && static_cast<A_u_long>(f.num) <= f.den;
}

}  // namespace

RenderScale renderScaleOf(const PF_RationalScale &downsampleX, const PF_RationalScale &downsampleY) {
    RenderScale scale;
    if (usableFactor(downsampleX)) {
        scale.numX = downsampleX.num;
        scale.denX = downsampleX.den;
        scale.x = static_cast<double>(downsampleX.num) / static_cast<double>(downsampleX.den);
    }
    if (usableFactor(downsampleY)) {
        scale.numY = downsampleY.num;
        scale.denY = downsampleY.den;
        scale.y = static_cast<double>(downsampleY.num) / static_cast<double>(downsampleY.den);
    }
    // Unequal axes use the geometric mean: 1 and 0.25 give 0.5.
    scale.length = scale.x == scale.y ? scale.x : std::sqrt(scale.x * scale.y);
    return scale;
}

VELLORA_NAMESPACE_END

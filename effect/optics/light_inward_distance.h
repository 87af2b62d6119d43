// The light's inward distance written over a field reader; velloraLightInwardDistance (declared in
// lens_normal.h) is this form over the general lookup.
#pragma once

#include "effect/records/field_reader.h"

VELLORA_NAMESPACE_BEGIN

// Deeper than this the rim light has faded anyway, so the raw distance is good enough.
constexpr double kLightSmoothingDepth = 10.0;

template <typename Reader>
inline double lightInwardDistanceFrom(const Reader &reader, long x, long y) {
    const double d0 = reader.distance(x, y);
    if (d0 > kLightSmoothingDepth) return d0;
    // 1-2-1 by 1-2-1: the weights add up to 16. A pixel's distance counts less the part of it that
    // is not covered: a full edge pixel 1, a half covered one 0.5, anything outside 0.
    double sum = 0.0;
    for (long i = -1; i <= 1; ++i) {
        for (long j = -1; j <= 1; ++j) {
            const double weight = (i == 0 ? 2.0 : 1.0) * (j == 0 ? 2.0 : 1.0);
            const double d = reader.distance(x + j, y + i);
            const double c = reader.coverage(x + j, y + i);
            double tap = 0.0;
            if (c > 0.001) {
                const double corrected = d - (1 - c);
                tap = corrected > 0.0 ? corrected : 0.0;
            }
            sum += weight * tap;
        }
    }
    return sum * 0.0625;
}

VELLORA_NAMESPACE_END

#include "optics/lens_normal.h"

#include "records/field_lookup.h"

VELLORA_NAMESPACE_BEGIN

namespace {

// Deeper than this the rim light has faded anyway, so the raw distance is good enough.
constexpr double kSmoothingDepth = 10.0;

// A pixel's distance less the part of it that is not covered: a full edge pixel counts 1, a half
// covered one 0.5, anything outside 0.
double coverageCorrectedDistance(const VelloraMaskField &field, long x, long y) {
    const double d = velloraDistanceAt(field, x, y);
    const double c = velloraCoverageAt(field, x, y);
    if (!(c > 0.001)) return 0.0;
    const double tap = d - (1 - c);
    return tap > 0.0 ? tap : 0.0;
}

}  // namespace

double velloraLightInwardDistance(const VelloraMaskField &field, long x, long y) {
    const double d0 = velloraDistanceAt(field, x, y);
    if (d0 > kSmoothingDepth) return d0;
    // 1-2-1 by 1-2-1: the weights add up to 16.
    double sum = 0.0;
    for (long i = -1; i <= 1; ++i) {
        for (long j = -1; j <= 1; ++j) {
            const double weight = (i == 0 ? 2.0 : 1.0) * (j == 0 ? 2.0 : 1.0);
            sum += weight * coverageCorrectedDistance(field, x + j, y + i);
        }
    }
    return sum * 0.0625;
}

VELLORA_NAMESPACE_END

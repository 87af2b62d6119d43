#include "effect/frost/frost_margin.h"

#include <algorithm>
#include <cmath>

VELLORA_NAMESPACE_BEGIN

namespace {

// Each box pass spreads a pixel r further; the backdrop gets this many passes.
constexpr int kBlurPasses = 3;

// A margin this wide reaches past every edge of any layer. Controls far outside their ranges (a
// project or a script may hold any double) sum beyond what an int holds; bounding the sum keeps the
// conversion defined, and a sum that is not a number reaches as far as it can.
constexpr double kMarginSumBound = 1e9;

double clampUnit(double v) { return std::min(std::max(v, 0.0), 1.0); }

}  // namespace

int frostBlurRadius(int radius) {
    if (radius <= 0) return 1;
    return static_cast<int>(std::min(static_cast<double>(radius), 200.0));
}

// The coefficients are those of the glass kernel's displacement terms; the terms are summed in
// this order on purpose, since the sum is rounded up to whole pixels.
int frostMargin(const VelloraMaskField &field, const GlassInfo &info, int r) {
    const double s0 = clampUnit((info.depth - 2.0) / 58.0);
    const double s = s0 * s0 * (3.0 - 2.0 * s0);
    const double a = (0.038 * s + 0.012) * (1.42 * info.refraction);
    const double b = (0.36 * s + 0.56) * info.refraction;
    const double c = (0.02 * s + 0.008) * (1.42 * info.refraction);
    const double p = clampUnit(info.splay * 0.01);
    const double d = p * 1.3 * info.refraction * field.minExtent * 0.0034;
    const double e = info.dispersion * 0.45;
    const double sum = ((((a + b) + c) + d) + e) + 4.0;
    const double bounded = std::isnan(sum) ? kMarginSumBound : std::min(std::max(sum, -kMarginSumBound), kMarginSumBound);
    return static_cast<int>(std::ceil(bounded)) + kBlurPasses * r;
}

VELLORA_NAMESPACE_END

/*
 * Reads the two terms as exact integers, reduces them and then checks the range and the fit into
 * the host's fields, so no rounding enters: 0.9 arrives as 9/10 and 1.50 as 3/2.
 */
#include "renderer/cli/pixel_aspect_option.h"

#include <limits>
#include <numeric>

#include "renderer/cli/ratio_text.h"

namespace vellora_render {

namespace {

constexpr long long kMaxAspect = 16;

const RatioRules &aspectRules() {
    // The numerator goes into the host's signed 32-bit field.
    static const RatioRules rules{"--pixel-aspect", "a pixel width over height such as 2, 0.9 or 9/10",
                                  std::numeric_limits<A_long>::max(), 9, 2, "above 16"};
    return rules;
}

}  // namespace

PF_RationalScale parsePixelAspect(const std::string &text) {
    long long num = 0, den = 1;
    readRatioTerms(text, aspectRules(), &num, &den);
    // Only the decimal form can give 0, since the terms of N/D start at 1.
    if (num == 0) refuseRatio(aspectRules(), text, "the ratio must be above 0");
    const long long common = std::gcd(num, den);
    num /= common;
    den /= common;
    // Multiplied across to stay in whole numbers: 1/16 passes, as 16 is not above 16, and 33/2
    // fails, as 33 is above 32.
    if (num > kMaxAspect * den || den > kMaxAspect * num)
        refuseRatio(aspectRules(), text, "expected a ratio from 1/16 to 16");
    // 15.000000001 is in range, but its numerator 15000000001 is too large.
    if (num > std::numeric_limits<A_long>::max() || den > std::numeric_limits<A_long>::max())
        refuseRatio(aspectRules(), text, "the ratio does not fit the host's record; give fewer decimals");
    return PF_RationalScale{static_cast<A_long>(num), static_cast<A_u_long>(den)};
}

}  // namespace vellora_render

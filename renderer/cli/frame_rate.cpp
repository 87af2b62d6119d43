/*
 * Reads --fps into an exact fraction num/den and converts frame numbers into seconds or host time.
 * parseFrameRate reduces the fraction before it checks the limits, and hostTime relies on den
 * being above 0.
 */
#include "renderer/cli/frame_rate.h"

#include <cstddef>
#include <limits>
#include <numeric>

#include "renderer/cli/ratio_text.h"

namespace vellora_render {

namespace {

constexpr long long kMaxFps = 1000000;
// Both terms go into the host's signed 32-bit time fields.
constexpr long long kMaxTerm = std::numeric_limits<A_long>::max();
// Nine decimals keep the denominator within the host's range.
constexpr std::size_t kMaxDecimals = 9;

const RatioRules &fpsRules() {
    // Built on the first call and shared by parsing and by refuse, so both word their errors from
    // the same rules.
    static const RatioRules rules{"--fps", "a number of frames a second such as 24, 23.976 or 30000/1001", kMaxTerm,
                                  kMaxDecimals, 7, "above " + std::to_string(kMaxFps) + " frames a second"};
    return rules;
}

[[noreturn]] void refuse(const std::string &text, const std::string &why) { refuseRatio(fpsRules(), text, why); }

}  // namespace

double FrameRate::seconds(long long frame) const {
    return static_cast<double>(frame) * static_cast<double>(den) / static_cast<double>(num);
}

bool FrameRate::hostTime(long long frame, A_long *currentTime) const {
    // Dividing the limit avoids overflow in frame * den: with den 1001 the last frame that fits is
    // 2145338. On false *currentTime is left untouched. The result counts units of 1/num second.
    if (frame < 0 || frame > kMaxTerm / den) return false;
    *currentTime = static_cast<A_long>(frame * den);
    return true;
}

std::string FrameRate::text() const {
    return den == 1 ? std::to_string(num) : std::to_string(num) + "/" + std::to_string(den);
}

FrameRate parseFrameRate(const std::string &text) {
    long long num = 0, den = 1;
    readRatioTerms(text, fpsRules(), &num, &den);
    if (num == 0) refuse(text, "the rate must be above 0");
    // Terms of 23976 and 1000 share 8 and become 2997/125. Reduced terms also leave hostTime room
    // for more frames.
    const long long common = std::gcd(num, den);
    FrameRate rate{num / common, den / common};
    // Multiplying instead of dividing keeps the comparison exact: 1000000/1 passes and 1000001/1
    // does not.
    if (rate.num > kMaxFps * rate.den) refuse(text, "above " + std::to_string(kMaxFps) + " frames a second");
    if (rate.num > kMaxTerm || rate.den > kMaxTerm)
        refuse(text, "the ratio " + std::to_string(rate.num) + "/" + std::to_string(rate.den) +
                         " does not fit the host's time record");
    return rate;
}

}  // namespace vellora_render

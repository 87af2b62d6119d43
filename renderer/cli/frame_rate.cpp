#include "renderer/cli/frame_rate.h"

#include <cstddef>
#include <limits>
#include <numeric>

#include "renderer/cli/quoted_input.h"
#include "renderer/cli/strict_number.h"
#include "renderer/cli/usage_error.h"

namespace vellora_render {

namespace {

constexpr long long kMaxFps = 1000000;
// Both terms go into the host's signed 32-bit time fields.
constexpr long long kMaxTerm = std::numeric_limits<A_long>::max();
// Nine decimals keep the denominator within the host's range.
constexpr std::size_t kMaxDecimals = 9;

[[noreturn]] void refuse(const std::string &text, const std::string &why) {
    throw UsageError("--fps " + shortened(text, kQuotedInputLimit) + ": " + why);
}

bool allDigits(const std::string &text) {
    if (text.empty()) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// "N/D" or a plain decimal "I" or "I.F", as num / den before reduction.
void readTerms(const std::string &text, long long *num, long long *den) {
    const std::size_t slash = text.find('/');
    if (slash != std::string::npos) {
        if (!parseInteger(text.substr(0, slash), 1, kMaxTerm, num) || text[0] == '-' ||
            !parseInteger(text.substr(slash + 1), 1, kMaxTerm, den) || text[slash + 1] == '-')
            refuse(text, "expected a ratio N/D of whole numbers from 1 to " + std::to_string(kMaxTerm));
        return;
    }
    const std::size_t dot = text.find('.');
    const std::string whole = text.substr(0, dot), fraction = dot == std::string::npos ? "" : text.substr(dot + 1);
    if (!allDigits(whole) || (dot != std::string::npos && !allDigits(fraction)))
        refuse(text, "expected a number of frames a second such as 24, 23.976 or 30000/1001");
    if (fraction.size() > kMaxDecimals) refuse(text, "more than " + std::to_string(kMaxDecimals) + " decimals");
    if (whole.size() > 7) refuse(text, "above " + std::to_string(kMaxFps) + " frames a second");
    *den = 1;
    for (std::size_t i = 0; i < fraction.size(); ++i) *den *= 10;
    *num = std::stoll(whole + fraction);
}

}  // namespace

double FrameRate::seconds(long long frame) const {
    return static_cast<double>(frame) * static_cast<double>(den) / static_cast<double>(num);
}

bool FrameRate::hostTime(long long frame, A_long *currentTime) const {
    if (frame < 0 || frame > kMaxTerm / den) return false;
    *currentTime = static_cast<A_long>(frame * den);
    return true;
}

std::string FrameRate::text() const {
    return den == 1 ? std::to_string(num) : std::to_string(num) + "/" + std::to_string(den);
}

FrameRate parseFrameRate(const std::string &text) {
    long long num = 0, den = 1;
    readTerms(text, &num, &den);
    if (num == 0) refuse(text, "the rate must be above 0");
    const long long common = std::gcd(num, den);
    FrameRate rate{num / common, den / common};
    if (rate.num > kMaxFps * rate.den) refuse(text, "above " + std::to_string(kMaxFps) + " frames a second");
    if (rate.num > kMaxTerm || rate.den > kMaxTerm)
        refuse(text, "the ratio " + std::to_string(rate.num) + "/" + std::to_string(rate.den) +
                         " does not fit the host's time record");
    return rate;
}

}  // namespace vellora_render

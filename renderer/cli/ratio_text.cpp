/*
 * Splits a ratio or a decimal into a numerator and denominator without using floating point,
 * within the limits each option sets in its RatioRules. The terms are not reduced, which is left
 * to the caller.
 */
#include "renderer/cli/ratio_text.h"

#include "renderer/cli/quoted_input.h"
#include "renderer/cli/strict_number.h"
#include "renderer/cli/usage_error.h"

namespace vellora_render {

namespace {

bool allDigits(const std::string &text) {
    if (text.empty()) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

}  // namespace

// Callers go on as if the text were valid after this call, so it must always throw.
void refuseRatio(const RatioRules &rules, const std::string &text, const std::string &why) {
    throw UsageError(rules.option + " " + shortened(text, kQuotedInputLimit) + ": " + why);
}

void readRatioTerms(const std::string &text, const RatioRules &rules, long long *num, long long *den) {
    const std::size_t slash = text.find('/');
    if (slash != std::string::npos) {
        // With nothing after the slash, text[slash + 1] is the string's terminating null, which
        // may be read.
        if (!parseInteger(text.substr(0, slash), 1, rules.maxTerm, num) || text[0] == '-' ||
            !parseInteger(text.substr(slash + 1), 1, rules.maxTerm, den) || text[slash + 1] == '-')
            refuseRatio(rules, text, "expected a ratio N/D of whole numbers from 1 to " + std::to_string(rules.maxTerm));
        return;
    }
    const std::size_t dot = text.find('.');
    const std::string whole = text.substr(0, dot), fraction = dot == std::string::npos ? "" : text.substr(dot + 1);
    // An empty part is not all digits, so "5." and ".5" are refused, as are signs and exponents.
    if (!allDigits(whole) || (dot != std::string::npos && !allDigits(fraction)))
        refuseRatio(rules, text, "expected " + rules.expected);
    if (fraction.size() > rules.maxDecimals)
        refuseRatio(rules, text, "more than " + std::to_string(rules.maxDecimals) + " decimals");
    // The two digit limits also keep stoll and the power of ten in range; rules should allow no
    // more than 18 digits together.
    if (whole.size() > rules.maxWholeDigits) refuseRatio(rules, text, rules.tooLarge);
    *den = 1;
    // "0.9" gives 10 here and 9 from the joined digits "09", which stoll reads as decimal.
    for (std::size_t i = 0; i < fraction.size(); ++i) *den *= 10;
    *num = std::stoll(whole + fraction);
}

}  // namespace vellora_render

// A positive ratio typed on the command line: "N/D" in whole numbers, or a plain decimal "I" or
// "I.F", read exactly as num / den (not yet in lowest terms). What each option calls its values,
// and how large it allows them, is the option's own.
#pragma once

#include <cstddef>
#include <string>

namespace vellora_render {

struct RatioRules {
    std::string option;         // "--fps"
    std::string expected;       // "a number of frames a second such as 24, 23.976 or 30000/1001"
    long long maxTerm;          // the largest N or D
    std::size_t maxDecimals;    // digits after the point
    std::size_t maxWholeDigits; // digits before it
    std::string tooLarge;       // why more whole digits are refused: "above 1000000 frames a second"
};

// Throws UsageError, naming the option and the text, for anything else.
void readRatioTerms(const std::string &text, const RatioRules &rules, long long *num, long long *den);

// The UsageError for a ratio the option does not take.
[[noreturn]] void refuseRatio(const RatioRules &rules, const std::string &text, const std::string &why);

}  // namespace vellora_render

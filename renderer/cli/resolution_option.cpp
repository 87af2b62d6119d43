/*
 * Turns the text of --resolution into the scale 1/N, trying the four names first and then a whole
 * number.
 */
#include "renderer/cli/resolution_option.h"

#include "headless/reduced_resolution.h"
#include "renderer/cli/quoted_input.h"
#include "renderer/cli/strict_number.h"
#include "renderer/cli/usage_error.h"

namespace vellora_render {

PF_RationalScale parseResolution(const std::string &text) {
    const char *const names[] = {"full", "half", "third", "quarter"};
    // The denominator is the name's place counted from one: "third" is names[2], so n is 3 and the
    // scale 1/3.
    for (A_u_long n = 1; n <= 4; ++n)
        if (text == names[n - 1]) return PF_RationalScale{1, n};
    long long n = 0;
    // Empty text is refused here too: text[0] is then the terminating NUL, and parseInteger takes
    // no empty digits.
    if (text[0] != '-' && parseInteger(text, 1, headless::kMaxReduction, &n))
        return PF_RationalScale{1, static_cast<A_u_long>(n)};
    throw UsageError("--resolution " + shortened(text, kQuotedInputLimit) +
                     ": expected full, half, third, quarter or a whole number N from 1 to " +
                     std::to_string(headless::kMaxReduction) + " (1/N of the layer's size)");
}

}  // namespace vellora_render

// Numbers typed on the command line or found in mask files, read strictly: the whole text must be
// the number, nothing before or after it.
#pragma once

#include <string>

namespace vellora_render {

// A finite decimal number ("12", "-0.5", "1e3"). Rejects empty text, spaces, trailing junk, hex
// forms, "inf", "nan" and values beyond the double range.
bool parseFiniteDouble(const std::string &text, double *value);

// A decimal integer in [min, max], with an optional leading '-'.
bool parseInteger(const std::string &text, long long min, long long max, long long *value);

}  // namespace vellora_render

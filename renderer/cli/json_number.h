// A JSON number's text read the way nlohmann's own parser reads it, so that a file reads
// alike whichever reader took it: an integer is unsigned when it has no sign and signed when it has
// one, as far as 64 bits hold it, and anything else (a fraction, an exponent, an integer beyond 64
// bits) is the double nearest to the text, "-0.0" keeping its sign.
#pragma once

#include <cstdint>
#include <string_view>

namespace vellora_render {

struct JsonNumber {
    // nlohmann's number_unsigned, number_integer and number_float.
    enum class Kind { natural, integer, real };
    Kind kind = Kind::natural;
    std::uint64_t natural = 0;
    std::int64_t integer = 0;
    double real = 0.0;
};

// `text` is in JSON's number form, as the reader has checked. False when the number lies beyond
// the range of a double, which nlohmann's parser refuses as well; a number too close to zero for
// any double is zero there too.
bool readJsonNumber(std::string_view text, JsonNumber *number);

}  // namespace vellora_render

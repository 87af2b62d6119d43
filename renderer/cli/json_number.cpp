#include "renderer/cli/json_number.h"

#include <charconv>
#include <system_error>

namespace vellora_render {

namespace {

bool digit(char c) { return c >= '0' && c <= '9'; }

// Whether a number that no double holds lies above the range rather than below it, from the power
// of ten of its first nonzero digit and its exponent: such a number is far from 1 either way.
bool aboveDoubleRange(std::string_view text) {
    std::size_t at = text[0] == '-' ? 1 : 0;
    long power = 0;  // the text is 0.d... times ten to this power
    bool nonzero = false;
    for (; at < text.size() && digit(text[at]); ++at) {
        nonzero = nonzero || text[at] != '0';
        if (nonzero) ++power;
    }
    if (at < text.size() && text[at] == '.') {
        for (++at; at < text.size() && digit(text[at]); ++at) {
            if (!nonzero && text[at] == '0') --power;
            nonzero = nonzero || text[at] != '0';
        }
    }
    long exponent = 0;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        const bool negative = ++at < text.size() && text[at] == '-';
        if (at < text.size() && (text[at] == '-' || text[at] == '+')) ++at;
        for (; at < text.size() && digit(text[at]); ++at)
            if (exponent < 1000000) exponent = exponent * 10 + (text[at] - '0');
        if (negative) exponent = -exponent;
    }
    return power + exponent > 0;
}

template <typename Integer>
bool whole(std::string_view text, Integer *n) {
    const auto read = std::from_chars(text.data(), text.data() + text.size(), *n);
    return read.ec == std::errc() && read.ptr == text.data() + text.size();
}

bool integral(std::string_view text) {
    for (const char c : text)
        if (c == '.' || c == 'e' || c == 'E') return false;
    return true;
}

}  // namespace

bool readJsonNumber(std::string_view text, JsonNumber *number) {
    if (integral(text)) {
        if (text[0] == '-' ? whole(text, &number->integer) : whole(text, &number->natural)) {
            number->kind = text[0] == '-' ? JsonNumber::Kind::integer : JsonNumber::Kind::natural;
            return true;
        }
    }
    number->kind = JsonNumber::Kind::real;
    // from_chars rounds to nearest as the library's strtod does, but in any locale.
    const auto read = std::from_chars(text.data(), text.data() + text.size(), number->real);
    if (read.ec == std::errc()) return true;
    if (aboveDoubleRange(text)) return false;
    number->real = text[0] == '-' ? -0.0 : 0.0;
    return true;
}

}  // namespace vellora_render

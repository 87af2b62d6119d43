#include "renderer/cli/strict_number.h"

#include <cmath>
#include <cstdlib>

namespace vellora_render {

namespace {

// strtod also takes leading blanks, hex forms, "inf" and "nan"; none of those belongs in our input.
bool onlyDecimalCharacters(const std::string &text) {
    for (char c : text) {
        const bool digit = c >= '0' && c <= '9';
        if (!digit && c != '+' && c != '-' && c != '.' && c != 'e' && c != 'E') return false;
    }
    return true;
}

}  // namespace

bool parseFiniteDouble(const std::string &text, double *value) {
    if (text.empty() || !onlyDecimalCharacters(text)) return false;
    char *end = nullptr;
    const double parsed = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size()) return false;
    if (!std::isfinite(parsed)) return false;
    *value = parsed;
    return true;
}

bool parseInteger(const std::string &text, long long min, long long max, long long *value) {
    const bool negative = !text.empty() && text[0] == '-';
    const std::string digits = text.substr(negative ? 1 : 0);
    // Eighteen digits always fit; longer numbers are beyond any range this tool asks for.
    if (digits.empty() || digits.size() > 18) return false;
    long long magnitude = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return false;
        magnitude = magnitude * 10 + (c - '0');
    }
    const long long result = negative ? -magnitude : magnitude;
    if (result < min || result > max) return false;
    *value = result;
    return true;
}

}  // namespace vellora_render

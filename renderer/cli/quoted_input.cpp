#include "renderer/cli/quoted_input.h"

#include <cstdio>

namespace vellora_render {

namespace {

// Where to cut so that no UTF-8 character is split: back over its continuation bytes.
std::size_t cutAt(std::string_view text, std::size_t limit) {
    std::size_t cut = limit;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return cut;
}

std::string restSaid(std::size_t rest) { return " (and " + std::to_string(rest) + " more bytes)"; }

// The length of the well-formed UTF-8 character at text[at] (no overlong form, no surrogate, nothing
// past U+10FFFF), or 0 when the byte there starts none.
std::size_t characterLength(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) -> unsigned { return at + i < text.size() ? static_cast<unsigned char>(text[at + i]) : 0; };
    const unsigned lead = byte(0);
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    unsigned low = 0x80, high = 0xBF;  // the range of the byte after the lead
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (byte(1) < low || byte(1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i)
        if ((byte(i) & 0xC0) != 0x80) return 0;
    return length;
}

// A byte that is no part of a UTF-8 character, or a control character, would reach the terminal raw:
// each is written as \xNN.
std::string escaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[at]);
        const std::size_t length = characterLength(text, at);
        if (length == 0 || c < 0x20 || c == 0x7F) {
            char code[5];
            std::snprintf(code, sizeof code, "\\x%02X", c);
            out += code;
            ++at;
        } else {
            out.append(text, at, length);
            at += length;
        }
    }
    return out;
}

}  // namespace

std::string quoted(std::string_view text) {
    if (text.size() <= kQuotedInputLimit) return "\"" + escaped(text) + "\"";
    const std::size_t cut = cutAt(text, kQuotedInputLimit);
    return "\"" + escaped(text.substr(0, cut)) + "...\"" + restSaid(text.size() - cut);
}

std::string quoted(const std::string &text) { return quoted(std::string_view(text)); }

std::string shortened(std::string_view text, std::size_t limit) {
    if (text.size() <= limit) return escaped(text);
    const std::size_t cut = cutAt(text, limit);
    return escaped(text.substr(0, cut)) + "..." + restSaid(text.size() - cut);
}

std::string headOf(std::string_view text, std::size_t limit) {
    if (text.size() <= limit) return escaped(text);
    return escaped(text.substr(0, cutAt(text, limit))) + "...";
}

}  // namespace vellora_render

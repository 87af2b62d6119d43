#include "renderer/cli/quoted_input.h"

namespace vellora_render {

namespace {

// Where to cut so that no UTF-8 character is split: back over its continuation bytes.
std::size_t cutAt(const std::string &text, std::size_t limit) {
    std::size_t cut = limit;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return cut;
}

std::string restSaid(std::size_t rest) { return " (and " + std::to_string(rest) + " more bytes)"; }

}  // namespace

std::string quoted(const std::string &text) {
    if (text.size() <= kQuotedInputLimit) return "\"" + text + "\"";
    const std::size_t cut = cutAt(text, kQuotedInputLimit);
    return "\"" + text.substr(0, cut) + "...\"" + restSaid(text.size() - cut);
}

std::string shortened(const std::string &text, std::size_t limit) {
    if (text.size() <= limit) return text;
    const std::size_t cut = cutAt(text, limit);
    return text.substr(0, cut) + "..." + restSaid(text.size() - cut);
}

}  // namespace vellora_render

#include "renderer/cli/json_excerpt.h"

#include <nlohmann/json.hpp>

#include "renderer/cli/quoted_input.h"

namespace vellora_render {

namespace {

using nlohmann::json;

// Text of more than `limit` bytes is cut there before it is written: the cut may split a UTF-8
// character, which the writer then replaces rather than refuses.
std::string cutText(const std::string &text, std::size_t limit) {
    return json(text.substr(0, limit + 1)).dump(-1, ' ', false, json::error_handler_t::replace);
}

// Appends until `out` passes `limit`; the caller cuts the end.
void append(const json &value, std::size_t limit, std::string &out) {
    if (value.is_string()) {
        out += cutText(value.get_ref<const std::string &>(), limit);
    } else if (value.is_array() || value.is_object()) {
        out += value.is_array() ? '[' : '{';
        for (auto it = value.begin(); it != value.end() && out.size() <= limit; ++it) {
            if (it != value.begin()) out += ',';
            if (value.is_object()) out += cutText(it.key(), limit) + ":";
            append(it.value(), limit, out);
        }
        out += value.is_array() ? ']' : '}';
    } else {
        out += value.dump();
    }
}

}  // namespace

std::string jsonExcerpt(const json &value, std::size_t limit) {
    std::string out;
    append(value, limit, out);
    return headOf(out, limit);
}

}  // namespace vellora_render

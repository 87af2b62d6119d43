// A JSON value from a user's file, repeated in a message. The value may hold millions of elements,
// so it is written out only as far as the message shows it, never whole.
#pragma once

#include <cstddef>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace vellora_render {

// The value as compact JSON ([256,0,0]); when that runs past about `limit` bytes, its first bytes
// and "..." ([1,2,3,4,...). The value's nesting is bounded by the reader (strict_json_file.h).
std::string jsonExcerpt(const nlohmann::json &value, std::size_t limit);

}  // namespace vellora_render

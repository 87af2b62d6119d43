// The message for text the JSON reader refused: the reason in a few words, where it is, and the
// token it is in as far as a message shows it, so that a user finds the place in a file of millions
// of lines:
//   mask file m.json is not valid JSON: a number beyond the range of a double at line 3, column 14: 1e400
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include <rapidjson/error/error.h>

namespace vellora_render {

// What the place of a refusal lies in: a string (the offset at or after its opening quote, up to
// its last byte), a number (at any of its bytes), a value the reader could not take, such as "tru"
// (at any of its bytes but the first), or none (the offset at what was found instead).
enum class JsonToken { string, number, value, other };

struct JsonRefusal {
    const char *reason;
    std::size_t offset;
    JsonToken token;
};

// The reader's own error, in the words this tool uses. The text is the one it refused.
JsonRefusal readerRefusal(std::string_view text, rapidjson::ParseErrorCode code, std::size_t offset);

// "<source> is not valid JSON: <reason> at line L, column C: <token>"
std::string jsonSyntaxError(std::string_view text, const std::string &source, const JsonRefusal &refusal);

}  // namespace vellora_render

// Text the user handed the tool, repeated in a message. A pasted file or a runaway value must not
// turn one line of complaint into megabytes, so at most kQuotedInputLimit bytes are repeated and the
// length of the rest is said instead. A byte that is not part of a UTF-8 character, and a control
// character, is written as \xNN, so that what reaches the terminal is text and says which byte it was.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vellora_render {

constexpr std::size_t kQuotedInputLimit = 64;

// "text" in double quotes; longer text as its first bytes: "12345..." (and 99936 more bytes).
std::string quoted(std::string_view text);
// The same for a string, which std::quoted would otherwise take through argument-dependent lookup.
std::string quoted(const std::string &text);

// The same without the quotes, for a message that is itself built around the text (a library's
// complaint that repeats what it read).
std::string shortened(std::string_view text, std::size_t limit = 4 * kQuotedInputLimit);

// The same where the length of the whole is not known: its first bytes and "...".
std::string headOf(std::string_view text, std::size_t limit);

}  // namespace vellora_render

// JSON files the user names on the command line (mask files, control files). They are read only when
// they are regular files of at most kMaxJsonFileBytes, and parsed more strictly than JSON itself
// asks: a key given twice in one object and a NUL byte anywhere are refused, as the parser would
// otherwise let the last value win and ignore everything after the NUL without a word, and so is
// nesting deeper than kMaxJsonDepth, which the readers of the value and its messages could not
// follow without running out of stack. Reading costs time in proportion to the text.
//
// The text goes through RapidJSON's reader (strict_json_builder.h), whose bare event pass takes
// about two thirds of the time of nlohmann's (bench/strict_json.cpp), into nlohmann's value, which
// the rest of the tool reads. Every number and string is the value nlohmann's own parser would
// give, and what that parser refuses is refused, but for zero written with an exponent past 308
// ("0e400"), which the reader takes for a number beyond range. Every message names the file by
// `what` and its path, repeats user text only in short (quoted_input.h) and gives the system's own
// reason where there is one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "renderer/cli/strict_json.h"

namespace vellora_render {

// Far beyond any mask or control file a user writes, and well within memory.
constexpr std::uintmax_t kMaxJsonFileBytes = std::uintmax_t(256) << 20;

// The file's JSON value. `what` names the kind of file in messages ("mask file"). Throws InputError:
//   cannot open mask file PATH: Permission denied          (or Is a directory, not a regular file...)
//   mask file PATH is larger than 268435456 bytes (...)
//   mask file PATH is not valid JSON: expected ',' or ']' after an array's element at line 3, column 9: }
//   mask file PATH holds a NUL byte at offset 17
//   mask file PATH: the key "x" appears twice in one object
//   mask file PATH nests arrays and objects more than 64 deep
nlohmann::json readStrictJsonFile(const std::string &path, const std::string &what);

// The same checks on text already read; `source` names it in messages ("mask file PATH").
nlohmann::json parseStrictJson(const std::string &text, const std::string &source);

// The same, with the arrays at the paths in `records` held as records: for the long arrays of
// small objects a reader expects, which as the library's values would cost most of the time.
StrictJson readStrictJsonFile(const std::string &path, const std::string &what, const std::vector<JsonPath> &records);
StrictJson parseStrictJson(const std::string &text, const std::string &source, const std::vector<JsonPath> &records);

}  // namespace vellora_render

// What the strict reader of JSON files gives (strict_json_file.h) and what its builder
// (strict_json_builder.h) makes: a document and its claimed arrays, and the bound on nesting both
// keep to.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "renderer/cli/json_records.h"

namespace vellora_render {

// Arrays and objects within one another: a mask file needs 5 levels, a controls file 7.
constexpr std::size_t kMaxJsonDepth = 64;

// A place in a document: member names from the top, "*" for any name or index.
using JsonPath = std::vector<std::string>;

// A document whose arrays at the claimed paths are held as JsonRecords, each behind a marker in
// `value` at its place (json_records.h).
struct StrictJson {
    nlohmann::json value;
    JsonRecordArrays records;
};

}  // namespace vellora_render

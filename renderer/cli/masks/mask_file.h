// Mask files: one mask outline, still or keyframed, as JSON.
//
//   {
//     "closed": true,                      optional, true when left out
//     "vertices": [                        a still mask: its vertices in drawing order
//       {"x": 40, "y": 30, "in": [0, -11], "out": [0, 11]}
//     ]
//   }
//
// "in" and "out" are the vertex's Bezier handles as offsets from it (the incoming segment arrives
// along "in", the outgoing one leaves along "out"); each may be left out for a corner. An animated
// mask has "keyframes" in place of "vertices":
//
//   "keyframes": [ {"time": 0, "vertices": [...]}, {"time": 1.5, "vertices": [...]} ]
//
// with times in seconds, every key with the same number of vertices; the host moves the vertices
// linearly between keys and holds the first and last key outside them. Unknown keys are refused so
// that a misspelt name does not pass unnoticed; so are a key given twice and a NUL byte, and files
// that are not regular files or are larger than strict_json_file.h allows.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "headless/mask_keyframes.h"
#include "renderer/cli/strict_json_file.h"

namespace vellora_render {

// Throws InputError when the file cannot be read or does not hold a mask.
headless::AnimatedMask readMaskFile(const std::string &path);

// The same from the file's text; `source` names it in messages.
headless::AnimatedMask parseMaskJson(const std::string &text, const std::string &source);

// The paths of a mask object's vertex arrays, which its reader takes as records (json_records.h).
const std::vector<JsonPath> &maskVertexPaths();

// The same from a value already read (a mask object in a controls file), whose vertex arrays may be
// among `records`; messages start with `where` ("controls file PATH: masks[0]").
headless::AnimatedMask maskFromJson(const nlohmann::json &value, const JsonRecordArrays &records,
                                    const std::string &where);

}  // namespace vellora_render

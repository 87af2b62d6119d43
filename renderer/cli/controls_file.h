// Controls files (--controls-file): the look of a shot, and optionally its masks, as JSON.
//
//   {
//     "description": "frosted panel",             optional, any text
//     "controls": {
//       "Refraction": 60,                         a slider: a number in its range
//       "Glass Color": "#D9D9D9",                 the colour: "#RRGGBB", "R,G,B" or [R, G, B]
//       "Glass Shape Path": 1,                    the mask: its number, 0 for none
//       "Frost": {"keyframes": [                  any of them keyed over time
//         {"frame": 0, "value": 0},               at a frame of the render's --fps,
//         {"time": 1.5, "value": 40, "hold": true},  or a time in seconds; "hold" keeps the value
//         {"frame": 48, "value": 70}              until the next key instead of moving to it
//       ]}
//     },
//     "masks": [                                  optional: masks 1, 2, ... of the shot
//       "ellipse:320,200,200,120",                as --mask writes them (rect:, ellipse:, svg:),
//       {"vertices": [...]}                       or as a mask file holds one (mask_file.h)
//     ]
//   }
//
// Keys come in increasing time; between two keys a value moves linearly, and before the first and
// after the last it holds. Everything is checked before a frame renders, and a problem is reported
// with the file, the key and the reason. Masks given with --mask replace the file's, and --set
// settings win over the file's controls.
#pragma once

#include <string>
#include <vector>

#include "headless/mask_keyframes.h"
#include "hostapi/effect_api.h"
#include "renderer/cli/control_animation.h"
#include "renderer/cli/frame_rate.h"

namespace vellora_render {

struct ShotContext {
    std::vector<PF_ParamDef> controls;  // the module's controls, params[1] first
    long commandLineMasks = 0;          // masks given with --mask, which replace the file's
    FrameRate rate;                     // turns "frame" keys into times
};

struct Shot {
    std::vector<headless::AnimatedMask> masks;  // the file's own, mask 1 first
    ControlAnimation controls;
};

// Throws InputError when the file cannot be read or holds anything but a valid shot.
Shot readControlsFile(const std::string &path, const ShotContext &context);

// The same from the file's text; `source` names it in messages.
Shot parseControlsJson(const std::string &text, const std::string &source, const ShotContext &context);

}  // namespace vellora_render

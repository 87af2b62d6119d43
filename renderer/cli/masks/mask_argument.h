// --mask SPEC: one layer mask from the command line.
//
//   rect:X,Y,W,H        rect:X,Y,W,H,R (corners rounded with radius R)
//   ellipse:CX,CY,RX,RY
//   svg:PATHDATA        (see svg_path.h)
//   file:MASK.json      (see mask_file.h)
#pragma once

#include <string>

#include "headless/mask_keyframes.h"

namespace vellora_render {

// Throws UsageError for a spec that cannot be read, InputError for a mask file that cannot.
headless::AnimatedMask parseMaskSpec(const std::string &spec);

// A spec written in a controls file: the same shapes but no file:, and messages that speak of the
// spec rather than of --mask ("rect:1,2": a rectangle takes 4 or 5 numbers (expected ...)).
headless::AnimatedMask parseShotMaskSpec(const std::string &spec);

}  // namespace vellora_render

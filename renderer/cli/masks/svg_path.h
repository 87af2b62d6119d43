// SVG path data ("M 10 10 L 90 10 Q 90 90 10 90 Z") as one mask outline.
//
// Commands M L H V C S Q T Z in absolute and relative form; quadratic segments become the cubic with
// the same curve (control points two thirds of the way towards the quadratic's). Arcs (A, a) and
// several subpaths (a second M, or anything after Z) are refused: a mask is one outline. Path data
// without Z gives an open outline, which the host closes with a straight line when it fills it.
#pragma once

#include <string>

#include "headless/raster/mask_outline.h"

namespace vellora_render {

// Throws UsageError naming what is wrong and where.
headless::MaskOutline parseSvgPath(const std::string &data);

}  // namespace vellora_render

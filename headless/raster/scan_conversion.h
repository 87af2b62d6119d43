// The host's scan conversion of a mask outline (what MaskWorldWithPath does): the outline is
// flattened, clipped to the rectangle and filled with exact-area coverage under the non-zero rule
// (see polygon_coverage.h for the pixel grid), and that coverage is multiplied into the alpha of the
// world's pixels inside the rectangle. Colour channels and every pixel outside the rectangle are left
// alone.
//
// Per pixel, with c the coverage (1 - c when inverted, then times the opacity):
//   8-bit:  alpha = round(alpha * round(255 c) / 255)
//   16-bit: alpha = round(alpha * round(32768 c) / 32768)
// so an opaque white world ends with alpha round(255 c) or round(32768 c).
// High quality (quality != 0) anti-aliases; draft quality (0) samples pixel centres only.
#pragma once

#include <vector>

#include "headless/raster/mask_outline.h"
#include "hostapi/effect_api.h"

namespace headless {

struct MaskDrawing {
    bool invert = false;
    double opacity = 1.0;
    PF_Quality quality = PF_Quality_HI;
};

// Errors (PF_Err_BAD_CALLBACK_PARAM): no world or no pixel memory, a feather other than zero (this
// host draws hard-edged masks only), a non-finite opacity. A null box means the whole world; the box
// is clipped to the world.
PF_Err maskWorldWithOutline(const MaskOutline &outline, double featherX, double featherY, const MaskDrawing &how,
                            PF_EffectWorld *world, const PF_Rect *box);

// The coverage of each pixel of rect (row-major, rect's width per row) that the scan conversion uses,
// for tests and tools.
std::vector<double> outlineCoverage(const MaskOutline &outline, const PF_Rect &rect, PF_Quality quality);

}  // namespace headless

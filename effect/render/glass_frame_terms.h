// The parts of the kernel's formulas that depend on the frame alone, taken out of the pixel loop.
// Each is the leading part of its formula, evaluated exactly as the formula evaluates it (left to
// right), so that finishing the formula per pixel gives the same bits as evaluating it whole.
#pragma once

#include "effect/render/glass_row_context.h"

VELLORA_NAMESPACE_BEGIN

// The parts of the light stroke that are the same for every pixel of a frame.
struct LightStroke {
    double stroke;    // width of the stroke in pixels of the render's grid
    double fadeEnd;   // where the stroke has faded out
    double strength;  // intensity as a fraction
    int across;         // layer pixels a grid pixel spans (1 at full resolution)
    double layerPixel;  // one layer pixel in grid pixels
};

struct GlassFrameTerms {
    double lensDepthFactor;  // 0.82 x depthRamp + 0.18
    double rimReach;         // depth over which the rim fades, on the render's grid
    double pullFactor;       // 0.038 x depthRamp + 0.012
    double spreadFactor;     // 0.02 x depthRamp + 0.008
    double stretchFactor;    // 0.0034 x minExtent x splayAmount (layer pixels)
    double bend;             // -(0.36 x depthRamp + 0.56) x refraction x glassScale
    double bendX;            // bend on the render's grid, across and down
    double bendY;
    double triangleSplay;    // 0.42 x splayAmount + 0.54
    double splayAlongU;      // 0.46 x splayAmount + 0.48
    double splayUFromSineV;  // 0.16 x splayAmount + 0.14
    double splayVFromSineU;  // 0.08 x splayAmount + 0.09
    double rimTintFactor;    // 0.72 x depthRamp + 0.28
    double shadeFactor;      // -0.00062 x depth x depthRamp
    double tintFromOpacity;  // 0.36 x colorAmount
    double glassRed;         // the glass colour in the world's scale
    double glassGreen;
    double glassBlue;
    double coolRed;  // 18, 24 and 28 in the world's scale
    double coolGreen;
    double coolBlue;
    bool edgeFocusOn;      // edgeFocus > 0
    double focusDepth;     // max(0.15 x minExtent, 1), on the render's grid
    double focusStrength;  // 0.7 x min(edgeFocus x 0.01, 1)
    double mixFraction;    // mixPercent as a fraction in [0, 1]
    bool grainOn;          // noise enabled and above 0
    LightStroke light;
};

template <typename Pixel>
GlassFrameTerms glassFrameTerms(const GlassRowContext<Pixel> &ctx);

VELLORA_NAMESPACE_END

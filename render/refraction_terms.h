// Steps of the glass kernel that decide where the backdrop is sampled: the rim weight, the splay
// and stretch directions, the displacement magnitudes, the optional edge focus and the position.
#pragma once

#include <algorithm>

#include "render/glass_frame_terms.h"
#include "render/glass_pixel.h"
#include "render/glass_row_context.h"
#include "render/smoothstep.h"

VELLORA_NAMESPACE_BEGIN

inline void computeRim(const GlassFrameTerms &t, double bevel, GlassPixel &p) {
    const double q = glassClamp(std::min(p.insideDist, bevel) / t.rimReach, 0, 1);
    p.rim = (1 - glassSmoothstep(q)) * p.cov;
}

inline void computeDirections(const GlassFrameTerms &t, const VelloraMaskField &f, GlassPixel &p) {
    if (f.segmentCount == 3) {
        p.splayX = t.triangleSplay * p.posX;
        p.splayY = t.triangleSplay * p.posY;
        p.stretchX = p.posX;
        p.stretchY = p.posY;
        return;
    }
    const double a = p.uc * t.splayAlongU + t.splayUFromSineV * p.sinV;
    const double b = 0.5 * p.vc + t.splayVFromSineU * p.sinU;
    p.splayX = a * f.axisUX + b * f.axisVX;
    p.splayY = a * f.axisUY + b * f.axisVY;
    p.stretchX = p.uc * f.axisUX;
    p.stretchY = p.uc * f.axisUY;
}

// R is the refraction control, g the glass scale.
inline void computeDisplacement(const GlassFrameTerms &t, double R, double g, GlassPixel &p) {
    p.pull = t.pullFactor * ((1 - p.lensDepth) * 0.65 + 0.35) * p.cov * R * g;
    p.spread = t.spreadFactor * (1 - 0.35 * p.rim) * p.cov * R * g;
    p.stretch = t.stretchFactor * (0.95 * p.edgeU + 0.35) * (1 - 0.4 * p.rim) * p.cov * R;
    p.bend = t.bend;
}

// Keeps the refraction at full strength along the edge and weakens the three inner terms by up to
// 70 % deeper than 15 % of the shape's smaller extent.
inline void applyEdgeFocus(const GlassFrameTerms &t, GlassPixel &p) {
    if (!t.edgeFocusOn) return;
    const double q = glassClamp(p.insideDist / t.focusDepth, 0, 1);
    const double focus = 1 - t.focusStrength * glassSmoothstep(q);
    p.pull *= focus;
    p.spread *= focus;
    p.stretch *= focus;
}

inline void computeSamplePosition(GlassPixel &p) {
    p.sampleX = p.x + p.bend * p.nx * p.lensDepth - p.posX * p.pull - p.splayX * p.spread -
                p.stretchX * p.stretch;
    p.sampleY = p.y + p.bend * p.ny * p.lensDepth - p.posY * p.pull - p.splayY * p.spread -
                p.stretchY * p.stretch;
}

VELLORA_NAMESPACE_END

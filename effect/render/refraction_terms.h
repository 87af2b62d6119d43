// Steps of the glass kernel that decide where the backdrop is sampled, over a batch of glass pixels
// (effect/render/glass_lanes.h): the position vector and end weight, the rim weight, the splay and
// stretch directions, the displacement magnitudes, the optional edge focus and the sample position,
// then the rim tint, the channel mix and the dispersion shift the samples need. Plain arithmetic; the
// per-frame choices (triangle or not, edge focus) are made outside the loop.
#pragma once

#include <algorithm>
#include <cmath>

#include "effect/render/glass_frame_terms.h"
#include "effect/render/glass_lanes.h"
#include "effect/render/smoothstep.h"

VELLORA_NAMESPACE_BEGIN

// What the refraction step reads besides the batch.
struct RefractionInputs {
    GlassFrameTerms terms;
    double axisUX, axisUY, axisVX, axisVY;
    double bevel;       // the falloff scale
    double refraction;  // R
    double glassScale;  // g
    double dispersion;
    double scaleX, scaleY;  // grid pixels per layer pixel (RenderScale)
};

// The multiplier of the three inner terms under edge focus: weakens them by up to 70 % deeper than
// 15 % of the shape's smaller extent, and keeps the refraction at full strength along the edge.
inline double edgeFocusFactor(const GlassFrameTerms &t, double insideDist) {
    const double q = glassClamp(insideDist / t.focusDepth, 0, 1);
    return 1 - t.focusStrength * glassSmoothstep(q);
}

// EdgeFocus: the edge-focus step runs (the caller checks that the frame's edge focus is above 0).
template <bool Triangle, bool EdgeFocus>
void refractionLanes(const RefractionInputs &in, GlassLanes &g) {
    const GlassFrameTerms &t = in.terms;
    const double R = in.refraction, gs = in.glassScale, sx = in.scaleX, sy = in.scaleY;
    for (int i = 0; i < g.count; ++i) {
        const double uc = g.uc[i], vc = g.vc[i], cov = g.cov[i], lensDepth = g.lensDepth[i];
        const double posX = uc * in.axisUX + vc * in.axisVX;
        const double posY = uc * in.axisUY + vc * in.axisVY;
        const double edgeU = glassSmoothstep(glassClamp((std::fabs(uc) - 0.05) / 0.95, 0, 1));
        const double nearer = in.bevel < g.insideDist[i] ? in.bevel : g.insideDist[i];  // std::min's choice
        const double rimQ = glassClamp(nearer / t.rimReach, 0, 1);
        const double rim = (1 - glassSmoothstep(rimQ)) * cov;

        double splayX, splayY, stretchX, stretchY;
        if (Triangle) {
            splayX = t.triangleSplay * posX;
            splayY = t.triangleSplay * posY;
            stretchX = posX;
            stretchY = posY;
        } else {
            const double a = uc * t.splayAlongU + t.splayUFromSineV * g.sinV[i];
            const double b = 0.5 * vc + t.splayVFromSineU * g.sinU[i];
            splayX = a * in.axisUX + b * in.axisVX;
            splayY = a * in.axisUY + b * in.axisVY;
            stretchX = uc * in.axisUX;
            stretchY = uc * in.axisUY;
        }

        double pull = t.pullFactor * ((1 - lensDepth) * 0.65 + 0.35) * cov * R * gs;
        double spread = t.spreadFactor * (1 - 0.35 * rim) * cov * R * gs;
        double stretch = t.stretchFactor * (0.95 * edgeU + 0.35) * (1 - 0.4 * rim) * cov * R;
        if (EdgeFocus) {
            const double focus = edgeFocusFactor(t, g.insideDist[i]);
            pull *= focus;
            spread *= focus;
            stretch *= focus;
        }

        // The displacements are in layer pixels; the grid may be coarser, and differently so across
        // and down.
        g.sampleX[i] = g.column[i] + t.bendX * g.nx[i] * lensDepth - posX * (pull * sx) - splayX * (spread * sx) -
                       stretchX * (stretch * sx);
        g.sampleY[i] = g.y + t.bendY * g.ny[i] * lensDepth - posY * (pull * sy) - splayY * (spread * sy) -
                       stretchY * (stretch * sy);
        const double rimTint = t.rimTintFactor * rim;
        g.rimTint[i] = rimTint;
        g.channelMix[i] = glassClamp(1.2 * (0.6 * lensDepth + rimTint), 0, 1);
        g.dispersionShift[i] = (0.34 * rimTint + 0.11 * lensDepth) * in.dispersion * gs;
    }
}

VELLORA_NAMESPACE_END

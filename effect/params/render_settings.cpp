/*
 * Reads the host's parameter array by control index, first to tell whether the frame needs glass
 * at all, then to fill the record the glass is drawn from. Sliders are copied in their own units
 * except Light Length, which becomes two edge values. Fields without a control get fixed
 * constants.
 */
#include "effect/params/render_settings.h"

#include <algorithm>

#include "effect/params/control_table.h"

VELLORA_NAMESPACE_BEGIN

namespace {

constexpr double kPassThroughThreshold = 0.0001;

double slider(PF_ParamDef *params[], int index) { return params[index]->u.fs_d.value; }

// "At most the threshold" written so that NaN fails it.
bool negligible(double v) { return v <= kPassThroughThreshold; }

}  // namespace

bool isPassThrough(PF_ParamDef *params[]) {
    // Angle, Stroke Width, Light Length and Edge Focus are left out, so changing them alone still
    // gives a pass-through frame.
    const int strengths[] = {kParamIntensity, kParamRefraction, kParamDepth,       kParamDispersion,
                             kParamFrost,     kParamSplay,      kParamNoiseAmount, kParamColorOpacity};
    for (int index : strengths) {
        if (!negligible(slider(params, index))) return false;
    }
    return true;
}

void fillGlassInfo(PF_ParamDef *params[], GlassInfo &info) {
    info = GlassInfo{};
    info.refraction = slider(params, kParamRefraction);
    info.depth = slider(params, kParamDepth);
    info.dispersion = slider(params, kParamDispersion);
    info.angle = slider(params, kParamAngle);
    info.intensity = slider(params, kParamIntensity);
    info.strokeWidth = slider(params, kParamStrokeWidth);

    // Light Length becomes the two smoothstep edges; 2.0 lies above any alignment (<= 1), which
    // switches the light off without a flag.
    double b = slider(params, kParamLightLength) * 0.01;
    // NaN passes through this clamp, then fails b > 0 below and ends up as light off.
    b = b < 0 ? 0 : std::min(b, 1.0);
    // A slider value of 50 gives b = 0.5 and edges 0.625 and 0.76; at 100 they are 0.25 and 0.52.
    info.lightLengthLow = b > 0 ? 1 - 0.75 * b : 2.0;
    info.lightLengthHigh = b > 0 ? 1 - 0.48 * b : 2.0;

    info.splay = slider(params, kParamSplay);
    info.frost = slider(params, kParamFrost);
    info.mixPercent = 100.0;
    info.coolTintStrength = 42.0;
    info.colorOpacity = slider(params, kParamColorOpacity);
    info.noiseAmount = slider(params, kParamNoiseAmount);
    info.noiseSeed = 1.0;
    info.coolTintEnabled = true;
    info.lightEnabled = true;
    info.glassColorEnabled = true;
    // A NaN amount compares false, so noise stays off.
    info.noiseEnabled = info.noiseAmount > 0;
    info.glassColor = params[kParamGlassColor]->u.cd.value;
    info.edgeFocus = slider(params, kParamEdgeFocus);
}

VELLORA_NAMESPACE_END

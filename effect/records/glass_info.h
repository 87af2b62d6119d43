// GlassInfo: the render settings of one frame, filled once from the control values and read by the
// render driver, the frost backdrop and the row kernel. Fields stand in declaration order.
#pragma once

#include "hostapi/host.h"
#include "effect/records/render_scale.h"
#include "effect/variant/code_paths.h"

VELLORA_NAMESPACE_BEGIN

struct GlassInfo {
    double refraction;
    double depth;
    double dispersion;
    double angle;  // degrees
    double intensity;
    double strokeWidth;
    double lightLengthLow;   // smoothstep edges over the normal's alignment with the light;
    double lightLengthHigh;  // 2.0 for both switches the light off
    double splay;
    double frost;
    double mixPercent;
    double coolTintStrength;
    double colorOpacity;
    double noiseAmount;
    double noiseSeed;
    bool coolTintEnabled;
    bool lightEnabled;
    bool glassColorEnabled;
    bool noiseEnabled;
    PF_Pixel glassColor;
    double edgeFocus;
    // Not a control: the render's grid against the layer (full resolution unless the render
    // command says otherwise).
    RenderScale scale;
};

VELLORA_NAMESPACE_END

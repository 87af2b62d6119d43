// The effect's controls, in the order they are added. The order fixes each value's index in
// params[] at render time and the disk ID fixes how a saved project finds its value again, so
// neither may ever change.
#pragma once

#include "hostapi/host.h"
#include "effect/variant/code_paths.h"

VELLORA_NAMESPACE_BEGIN

enum GlassParamIndex {
    kParamInputLayer = 0,  // supplied by the host, never added
    kParamLightGroup,
    kParamAngle,
    kParamIntensity,
    kParamStrokeWidth,
    kParamLightLength,
    kParamLightGroupEnd,
    kParamRefraction,
    kParamDepth,
    kParamDispersion,
    kParamFrost,
    kParamSplay,
    kParamNoiseAmount,
    kParamEdgeFocus,
    kParamColorGroup,
    kParamGlassColor,
    kParamColorOpacity,
    kParamColorGroupEnd,
    kParamGlassShapePath,
    kParamCount  // 19, what num_params reports
};

struct ControlSpec {
    A_long diskId;
    PF_ParamType type;
    const char *name;
    float low, high, dephault;  // sliders: valid and slider range, and default
};

// One row per control, index 1 to 18 in order.
extern const ControlSpec kControlTable[kParamCount - 1];

// The definition handed to add_param for one control: zeroed, then filled with the control's values.
PF_ParamDef describeControl(const ControlSpec &spec);

VELLORA_NAMESPACE_END

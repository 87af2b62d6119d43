// The control table, and each control described as the cleared and filled PF_ParamDef the host is given.
#include "effect/params/control_table.h"

#include <cstring>

VELLORA_NAMESPACE_BEGIN

const ControlSpec kControlTable[kParamCount - 1] = {
    {1, PF_Param_GROUP_START, "Light", 0, 0, 0},
    {2, PF_Param_FLOAT_SLIDER, "Angle", -180, 180, -45},
    {3, PF_Param_FLOAT_SLIDER, "Intensity", 0, 100, 80},
    {4, PF_Param_FLOAT_SLIDER, "Stroke Width", 0, 100, 35},
    {17, PF_Param_FLOAT_SLIDER, "Light Length", 0, 100, 50},
    {5, PF_Param_GROUP_END, "", 0, 0, 0},
    {6, PF_Param_FLOAT_SLIDER, "Refraction", 0, 100, 80},
    {7, PF_Param_FLOAT_SLIDER, "Depth", 0, 100, 72},
    {8, PF_Param_FLOAT_SLIDER, "Dispersion", 0, 100, 35},
    {9, PF_Param_FLOAT_SLIDER, "Frost", 0, 100, 14},
    {10, PF_Param_FLOAT_SLIDER, "Splay", 0, 100, 56},
    {11, PF_Param_FLOAT_SLIDER, "Noise Amount", 0, 100, 0},
    {18, PF_Param_FLOAT_SLIDER, "Edge Focus", 0, 100, 0},
    {12, PF_Param_GROUP_START, "Color", 0, 0, 0},
    {13, PF_Param_COLOR, "Glass Color", 0, 0, 0},
    {14, PF_Param_FLOAT_SLIDER, "Color Opacity", 0, 100, 20},
    {15, PF_Param_GROUP_END, "", 0, 0, 0},
    {16, PF_Param_PATH, "Glass Shape Path", 0, 0, 0},
};

namespace {

// Channel order is alpha, red, green, blue: an opaque light grey.
constexpr PF_Pixel kDefaultGlassColor = {255, 217, 217, 217};

}  // namespace

PF_ParamDef describeControl(const ControlSpec &spec) {
    PF_ParamDef def;
    // Group rows set only ID, type and name; every other field reaches the host as this zero.
    std::memset(&def, 0, sizeof def);
    // The ID comes from the row, not its position: Light Length has index 5 but disk ID 17.
    def.uu.id = spec.diskId;
    def.param_type = spec.type;
    // Copying one byte less than the array holds keeps the final zero from the memset, so an
    // overlong name is cut but still terminated.
    std::strncpy(def.name, spec.name, sizeof def.name - 1);
    switch (spec.type) {
    case PF_Param_FLOAT_SLIDER:
        def.u.fs_d.value = spec.dephault;
        def.u.fs_d.dephault = spec.dephault;
        // Valid range and slider range are the same, so Angle gets -180 to 180 for both.
        def.u.fs_d.valid_min = def.u.fs_d.slider_min = spec.low;
        def.u.fs_d.valid_max = def.u.fs_d.slider_max = spec.high;
        def.u.fs_d.precision = 2;
        break;
    case PF_Param_COLOR:
        // The row's float fields cannot hold a colour, so its zeros go unread and the constant is
        // used.
        def.u.cd.value = def.u.cd.dephault = kDefaultGlassColor;
        break;
    case PF_Param_PATH:
        def.u.path_d.dephault = 1;  // the layer's first mask
        // Keeps the path parameter out of the Effect Controls window.
        def.ui_flags = PF_PUI_NO_ECW_UI;
        break;
    default:
        break;
    }
    return def;
}

VELLORA_NAMESPACE_END

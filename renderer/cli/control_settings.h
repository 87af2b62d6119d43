// --set "NAME=VALUE": a control's value by the name the module gave it in Params Setup.
//
// Sliders take a number inside the control's valid range, the colour "R,G,B" (0 to 255 each) or
// "#RRGGBB", the path control a mask number from 0 (no mask) to the number of masks given.
#pragma once

#include <string>
#include <vector>

#include "headless/param_overrides.h"
#include "hostapi/effect_api.h"

namespace vellora_render {

// Adds the setting to overrides. controls are the module's controls in params[] order (params[1]
// first). Throws UsageError, listing every settable control and its range, for an unknown name or a
// bad value.
void applyControlSetting(const std::string &setting, const std::vector<PF_ParamDef> &controls, long maskCount,
                         headless::ParamOverrides &overrides);

// The settable controls, one line each: name and what it accepts.
std::string settableControlsText(const std::vector<PF_ParamDef> &controls, long maskCount);

// The place in params[] of the settable control of that name (1 for controls[0]); 0 when none is
// named so.
int settableControlIndex(const std::vector<PF_ParamDef> &controls, const std::string &name);
// What the control accepts, as the refusals word it: "a number from 0 to 100", ...
std::string acceptedValues(const PF_ParamDef &def, long maskCount);
// A slider value inside the control's valid range.
bool sliderAccepts(const PF_ParamDef &def, double value);
// A colour as --set takes it: "R,G,B" with each from 0 to 255, or "#RRGGBB"; opaque.
bool parseColor(const std::string &text, PF_Pixel *color);

}  // namespace vellora_render

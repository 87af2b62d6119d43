// From control values to what a render needs: whether the frame needs glass at all, and GlassInfo.
#pragma once

#include "hostapi/host.h"
#include "effect/records/glass_info.h"

VELLORA_NAMESPACE_BEGIN

// True when the eight strength controls are all at most 1e-4 (a NaN counts as above): the frame is
// then a plain copy of the input.
bool isPassThrough(PF_ParamDef *params[]);

// Clears info and fills it from params[] and the constants.
void fillGlassInfo(PF_ParamDef *params[], GlassInfo &info);

VELLORA_NAMESPACE_END

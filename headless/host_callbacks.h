// The callbacks a headless host puts into PF_InData: inter.add_param, inter.abort and
// inter.progress, and the utility callbacks copy, new_world and dispose_world. Each is counted and can be made to fail under its own name. Both
// tables are whole: every other slot records a call into it (see unimplemented_slots.h).
#pragma once

#include "hostapi/effect_api.h"

namespace headless {

// add_param records a copy of the definition during Params Setup; index -1 (append) is the only
// index the host takes. Outside Params Setup it answers PF_Err_BAD_CALLBACK_PARAM. abort and progress
// answer PF_Interrupt_CANCEL while the request's stop flag is set (render_request.h); a fault
// injected on "abort" or "progress" stops a render at that very check.
const PF_InteractCallbacks &interactCallbacks();

// copy: see copyWorldPixels. new_world / dispose_world: see WorldTracker.
PF_UtilCallbacks *utilCallbacks();

}  // namespace headless

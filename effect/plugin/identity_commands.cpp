// About and Global Setup: the effect says who it is and what it can do. Neither touches a suite.
#include <cstdio>

#include "effect/plugin/commands.h"
#include "effect/plugin/effect_identity.h"

VELLORA_NAMESPACE_BEGIN

PF_Err about(PF_OutData *out_data) {
    std::snprintf(out_data->return_msg, sizeof out_data->return_msg, "%s", kAboutText);
    return PF_Err_NONE;
}

PF_Err globalSetup(PF_OutData *out_data) {
    out_data->my_version = kEffectVersion;
    out_data->out_flags = kGlobalOutFlags;
    out_data->out_flags2 = kGlobalOutFlags2;
    return PF_Err_NONE;
}

VELLORA_NAMESPACE_END

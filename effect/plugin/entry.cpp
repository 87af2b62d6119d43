// Command dispatch. Every failure below the entry becomes the command's PF_Err: a thrown integer is
// returned as it is; nothing of any kind crosses into the host.
#include <new>

#include "effect/plugin/commands.h"

VELLORA_NAMESPACE_BEGIN

namespace {

PF_Err dispatch(PF_Cmd cmd, PF_InData *in_data, PF_OutData *out_data, PF_ParamDef *params[],
                PF_LayerDef *output) {
    switch (cmd) {
    case PF_Cmd_ABOUT:
        return about(out_data);
    case PF_Cmd_GLOBAL_SETUP:
        return globalSetup(out_data);
    case PF_Cmd_PARAMS_SETUP:
        return paramsSetup(in_data, out_data);
    case PF_Cmd_RENDER:
        return render(in_data, params, output);
    default:
        return PF_Err_NONE;
    }
}

}  // namespace

PF_Err effectMain(PF_Cmd cmd, PF_InData *in_data, PF_OutData *out_data, PF_ParamDef *params[],
                  PF_LayerDef *output) {
    try {
        return dispatch(cmd, in_data, out_data, params, output);
    } catch (A_long code) {
        return code;
    } catch (long code) {
        return static_cast<PF_Err>(code);
    } catch (const std::bad_alloc &) {
        return PF_Err_OUT_OF_MEMORY;
    } catch (...) {
        return PF_Err_INTERNAL_STRUCT_DAMAGED;
    }
}

VELLORA_NAMESPACE_END

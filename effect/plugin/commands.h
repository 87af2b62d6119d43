// The command handlers EffectMain routes to, and the entry's own dispatch.
#pragma once

#include "hostapi/host.h"
#include "effect/variant/code_paths.h"

VELLORA_NAMESPACE_BEGIN

// Dispatches one host command inside the exception guard; nothing is thrown out of it.
PF_Err effectMain(PF_Cmd cmd, PF_InData *in_data, PF_OutData *out_data, PF_ParamDef *params[],
                  PF_LayerDef *output);

PF_Err about(PF_OutData *out_data);
PF_Err globalSetup(PF_OutData *out_data);
PF_Err paramsSetup(PF_InData *in_data, PF_OutData *out_data);
PF_Err render(PF_InData *in_data, PF_ParamDef *params[], PF_LayerDef *output);

// The declaration call of the host's loader; returns what the callback returns.
PF_Err declareEffect(PF_PluginDataPtr inPtr, PF_PluginDataCB2 cb);
PF_Err declareEffectWithoutAddress(PF_PluginDataPtr inPtr, PF_PluginDataCB cb);

VELLORA_NAMESPACE_END

// The module's three exported functions, with C linkage. Everything else the module holds is hidden.
#include "plugin/commands.h"

#if defined(_WIN32)
#define VELLORA_EXPORT __declspec(dllexport)
#else
#define VELLORA_EXPORT __attribute__((visibility("default")))
#endif

extern "C" {

VELLORA_EXPORT PF_Err EffectMain(PF_Cmd cmd, PF_InData *in_data, PF_OutData *out_data,
                                 PF_ParamDef *params[], PF_LayerDef *output, void * /*extra*/) {
    return vellora::effectMain(cmd, in_data, out_data, params, output);
}

VELLORA_EXPORT PF_Err PluginDataEntryFunction2(PF_PluginDataPtr inPtr, PF_PluginDataCB2 cb,
                                               SPBasicSuite * /*basic*/, const char * /*hostName*/,
                                               const char * /*hostVersion*/) {
    return vellora::declareEffect(inPtr, cb);
}

VELLORA_EXPORT PF_Err PluginDataEntryFunction(PF_PluginDataPtr inPtr, PF_PluginDataCB cb, ...) {
    return vellora::declareEffectWithoutAddress(inPtr, cb);
}

}

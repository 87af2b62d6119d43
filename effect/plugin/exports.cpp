// The module's three exported functions, with C linkage. Everything else the module holds is hidden.
#include <type_traits>

#include "effect/plugin/commands.h"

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

VELLORA_EXPORT PF_Err PluginDataEntryFunction(PF_PluginDataPtr inPtr, PF_PluginDataCB cb,
                                              SPBasicSuite * /*basic*/, const char * /*hostName*/,
                                              const char * /*hostVersion*/) {
    return vellora::declareEffectWithoutAddress(inPtr, cb);
}

}

// The host calls these through its own idea of their types; both declaration functions take five
// fixed parameters.
static_assert(std::is_same<decltype(&EffectMain), PF_Err (*)(PF_Cmd, PF_InData *, PF_OutData *, PF_ParamDef **,
                                                            PF_LayerDef *, void *)>::value,
              "EffectMain's signature");
static_assert(std::is_same<decltype(&PluginDataEntryFunction2),
                           PF_Err (*)(PF_PluginDataPtr, PF_PluginDataCB2, SPBasicSuite *, const char *,
                                      const char *)>::value,
              "PluginDataEntryFunction2's signature");
static_assert(std::is_same<decltype(&PluginDataEntryFunction),
                           PF_Err (*)(PF_PluginDataPtr, PF_PluginDataCB, SPBasicSuite *, const char *,
                                      const char *)>::value,
              "PluginDataEntryFunction's signature");

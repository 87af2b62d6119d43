// The declaration call: the host asks the module what it holds before it loads the effect.
#pragma once

#include "hostapi/effect_api.h"

typedef void *PF_PluginDataPtr;

typedef PF_Err (*PF_PluginDataCB)(PF_PluginDataPtr inPtr, const A_u_char *nameP,
                                  const A_u_char *matchNameP, const A_u_char *categoryP,
                                  const A_u_char *entryPointNameP, A_long kindL,
                                  A_long apiVersionMajorL, A_long apiVersionMinorL,
                                  A_long reservedInfoL);

typedef PF_Err (*PF_PluginDataCB2)(PF_PluginDataPtr inPtr, const A_u_char *nameP,
                                   const A_u_char *matchNameP, const A_u_char *categoryP,
                                   const A_u_char *entryPointNameP, A_long kindL,
                                   A_long apiVersionMajorL, A_long apiVersionMinorL,
                                   A_long reservedInfoL, const A_u_char *supportURLP);

struct SPBasicSuite;

typedef PF_Err (*PF_PluginDataEntryFunction2Func)(PF_PluginDataPtr inPtr, PF_PluginDataCB2 cb,
                                                  SPBasicSuite *basic, const char *hostName,
                                                  const char *hostVersion);
// The older form: five fixed parameters, like the newer one (not a variable argument list).
typedef PF_Err (*PF_PluginDataEntryFunctionFunc)(PF_PluginDataPtr inPtr, PF_PluginDataCB cb,
                                                 SPBasicSuite *basic, const char *hostName,
                                                 const char *hostVersion);

// The one header effect code includes for the host API. Normally our own declarations; with
// VELLORA_USE_AE_SDK the same effect sources build against the host SDK's headers instead.
#pragma once

#ifdef VELLORA_USE_AE_SDK
#include "AEGP_SuiteHandler.h"
#include "AE_Effect.h"
#include "AE_EffectCB.h"
#include "AE_EffectSuites.h"
#include "AE_Macros.h"
#include "AE_PluginData.h"  // PF_PluginDataPtr and the declaration callbacks; no other header includes it
#include "SPBasic.h"
#else
#include "hostapi/basic_suite.h"
#include "hostapi/effect_api.h"
#include "hostapi/fill_matte_suite.h"
#include "hostapi/mask_suite.h"
#include "hostapi/path_suites.h"
#include "hostapi/plugin_data.h"
#include "hostapi/suite_handler.h"
#endif

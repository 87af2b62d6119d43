// What an effect error code means, for messages.
#pragma once

#include <string>

#include "hostapi/effect_api.h"

namespace vellora_render {

// "516 (PF_Err_BAD_CALLBACK_PARAM: ...)"; codes the effect API does not name are shown as numbers.
std::string describeError(PF_Err err);

}  // namespace vellora_render

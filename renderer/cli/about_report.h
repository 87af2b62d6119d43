// --about: the effect's About text.
#pragma once

#include <ostream>

#include "headless/host.h"

namespace vellora_render {

// Prints the text with its carriage returns shown as line breaks. Returns the module's error.
PF_Err printAbout(headless::Host &host, std::ostream &out);

}  // namespace vellora_render

// --controls: the control table as the module declared it to the host.
#pragma once

#include <ostream>
#include <string>

#include "headless/host.h"

namespace vellora_render {

// One line per control the host recorded: index in params[], name, type, range, default.
void printControls(const headless::Host &host, std::ostream &out);

// The name of a control type as the listing shows it.
std::string controlTypeName(PF_ParamType type);

}  // namespace vellora_render

// The help text of vellora-render.
#pragma once

#include <string>

namespace vellora_render {

// The two usage lines.
std::string shortUsage();

std::string usageText(const std::string &defaultModule);

}  // namespace vellora_render

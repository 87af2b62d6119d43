// Which output formats keep what passes through the glass untouched: every strength at 0 must give
// back the input, colour and alpha, at the depth the format stores. Measured against the image
// library this tool is built with (OpenImageIO 2.4 on Debian 12), by writing a straight RGBA gradient
// and reading it back: PNG, TIFF, Targa and OpenEXR keep it; the rest lose colour or alpha, or say
// nothing of how their alpha is meant so that the tool would read its own file back otherwise.
#pragma once

#include <string>

namespace vellora_render {

// Formats, as the image library names them ("png", "tiff", "openexr"), that take RGBA with straight
// alpha. Why a render of this depth (deep: 16 bits) cannot be written in the format and what to use
// instead, or "" when it can.
std::string passThroughRefusal(const std::string &format, bool deep);

}  // namespace vellora_render

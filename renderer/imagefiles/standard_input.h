// INPUT "-": the standard input, which can be read only once, kept as a file the readers can open as
// often as they need (the header first, then the pixels).
#pragma once

#include <string>

namespace vellora_render {

// Reads the whole standard input, the first time it is called, into a private in-memory file and
// returns a path that opens it. Throws InputError ("cannot read standard input: why") when the input
// cannot be read, is empty or does not start as a PNG file does.
std::string standardInputCopy();

}  // namespace vellora_render

// INPUT "-": the standard input, which can be read only once, kept as a file the readers can open as
// often as they need (the header first, then the pixels).
#pragma once

#include <string>

namespace vellora_render {

// Reads the standard input, the first time it is called, into a private in-memory file and returns a
// path that opens it. Throws InputError ("cannot read standard input: why") when the input is closed,
// cannot be read, is empty, does not start as a PNG file does, holds more than its image can need
// (png_chunk_walk.h) or holds more after the end of its image.
std::string standardInputCopy();

}  // namespace vellora_render

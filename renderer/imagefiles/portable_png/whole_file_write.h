// Writing a file whole or not at all, with the C library alone, for the Windows renderer (the Linux
// one writes through staged_file.h, which needs POSIX descriptors).
//
// The bytes go to a temporary name in the destination's folder; only when every byte is written and
// the file has closed without an error is it moved over the destination. On any failure the
// temporary file is removed and the destination is left as it was.
#pragma once

#include <cstddef>
#include <string>

namespace vellora_render {

// Throws InputError ("cannot write PATH: why") when the file cannot be written whole.
void writeWholeFile(const std::string &path, const unsigned char *bytes, std::size_t size);

}  // namespace vellora_render

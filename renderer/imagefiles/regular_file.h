// Files the user names as things to read (the input image, a mask file) are read only when they are
// regular files: a device never ends (/dev/zero), a pipe or a folder cannot be what was meant, and
// the decoders' own complaint about such a file misses the cause ("Not a PNG file" for a folder).
#pragma once

#include <cstdint>
#include <string>

namespace vellora_render {

// Empty when path names a regular file (links followed) that this process can open for reading, and
// sets *size to its size; else what stands in the way, in the system's words where it has them
// ("No such file or directory", "Permission denied", "Is a directory", "not a regular file but a
// character device"). Never opens anything but a regular file, so it cannot block on a pipe.
std::string unreadableFileReason(const std::string &path, std::uintmax_t *size);

}  // namespace vellora_render

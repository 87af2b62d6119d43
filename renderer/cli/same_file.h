// Whether two paths the user gave name one file, also through symbolic links and before the file
// exists: `--write-matte` naming OUTPUT would otherwise leave one of the two files silently lost.
#pragma once

#include <string>

namespace vellora_render {

// True when a and b name the same existing file, or would make the same file: the names their
// chains of symbolic links end at, with every folder resolved, are equal.
bool namesSameFile(const std::string &a, const std::string &b);

}  // namespace vellora_render

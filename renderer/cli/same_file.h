// Whether two paths the user gave name one file, also through symbolic links and before the file
// exists: `--write-matte` naming OUTPUT would otherwise leave one of the two files silently lost.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "renderer/cli/frame_pattern.h"

namespace vellora_render {

// True when a and b name the same existing file, or would make the same file: the names their
// chains of symbolic links end at, with every folder resolved, are equal.
bool namesSameFile(const std::string &a, const std::string &b);

// A frame, among those `counts` accepts, whose file under the pattern is the same file as `file` in
// the sense of namesSameFile, if there is one. The work does not grow with the frames: the file's own
// name is read against the pattern, and the entries of the pattern's folder that are frames' files
// are looked at only where they could be another name for it (a link, a second hard link, or a frame
// folder when the frame number names a folder).
std::optional<long long> frameOfSameFile(const std::string &file, const FramePattern &pattern,
                                         const std::function<bool(long long)> &counts);

}  // namespace vellora_render

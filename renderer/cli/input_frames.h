// The frames of footage: INPUT names one file per frame through a frame number (frame_pattern.h).
#pragma once

#include <vector>

#include "renderer/cli/frame_pattern.h"

namespace vellora_render {

// The frames of the input to render: those listed, or, when the list is empty, every frame from the
// first to the last file the pattern finds in its folder. Throws InputError when no file is found or
// a frame inside the range has no file, naming the first missing frame and its file; UsageError when
// the frames are to be found on disk but the frame number is in a folder's name.
std::vector<long long> inputFrames(const FramePattern &pattern, const std::vector<long long> &listed);

}  // namespace vellora_render

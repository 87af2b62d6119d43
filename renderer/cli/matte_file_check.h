// --write-matte names a file of its own: written over INPUT or a frame of the footage it would
// destroy the picture the render reads (or later frames would be rendered from the matte), and over
// OUTPUT or a frame's file one of the two would be lost.
#pragma once

#include <vector>

#include "renderer/cli/cli_options.h"

namespace vellora_render {

// Throws UsageError when options.matteFile names INPUT, any frame's file of INPUT's pattern,
// OUTPUT, or the file of one of `frames` under OUTPUT's pattern, also through links, ".." or a
// second hard link. The work does not grow with the number of frames.
void refuseMatteOverOperands(const CliOptions &options, const std::vector<long long> &frames);

}  // namespace vellora_render

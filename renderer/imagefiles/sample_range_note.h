// Saying aloud what the render's depth did to an input's values: the renderer works in 8 or 16-bit
// samples, as the host does for this effect, so values beyond 0..1 (floating-point files) are
// clipped and values between the render's steps rounded. Each is said once, on stderr, when the
// input is read.
#pragma once

#include <string>
#include <vector>

#include "renderer/imagefiles/decoded_image.h"

namespace vellora_render {

// The lines to say about input (none when nothing was lost), each without the tool's name.
std::vector<std::string> sampleRangeNotes(const std::string &input, const SampleRange &range, bool deep);

// Says them on stderr, after the tool's name.
void saySampleRangeNotes(const std::string &input, const SampleRange &range, bool deep);

}  // namespace vellora_render

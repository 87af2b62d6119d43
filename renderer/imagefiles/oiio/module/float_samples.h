// A file's values, read as floating point, into the 8 or 16-bit samples the render works in: colour
// stored associated with alpha made straight, values beyond 0..1 clipped, and what was lost noted
// (SampleRange).
#pragma once

#include <cstddef>

#include "renderer/imagefiles/decoded_image.h"

namespace vellora_render {

struct FloatLayout {
    int channels = 0;
    int alphaChannel = -1;  // -1 when there is none
    bool associated = false;  // colour stored multiplied by alpha
    // White in the render's own steps (the host's 0..32768 at 16 bits, 0..255 at 8), where values
    // between them are noted as rounded; 0 to note none (the file's samples map onto the render's as
    // documented).
    float renderSteps = 0.0f;
};

// count pixels of layout.channels values into image's samples (allocated, of image.sixteen depth),
// recording in image->range what was clipped or rounded.
void quantiseFloats(const float *values, std::size_t pixels, const FloatLayout &layout, DecodedImage *image);

}  // namespace vellora_render

#include "renderer/imagefiles/oiio/module/float_samples.h"

#include <cmath>

namespace vellora_render {

namespace {

// Notes whether a value the file holds lies between the render's steps. A value on a step lands
// within a float's error of it (32768 times a float's relative error is some 0.002); the division by
// alpha is the tool's, not the file's, and is not counted.
void noteStep(float v, float steps, SampleRange &range) {
    const float scaled = v * steps;
    if (v >= 0.0f && v <= 1.0f && std::fabs(scaled - std::nearbyint(scaled)) > 0.02f) range.rounded = true;
}

// The nearest step of white to the straight value v, clipped to 0..white and noted so.
template <typename Sample>
Sample quantise(float v, float white, SampleRange &range) {
    if (!(v >= 0.0f)) {  // below 0, or not a number
        range.belowZero = true;
        return 0;
    }
    if (v > 1.0f) {
        range.aboveOne = true;
        return static_cast<Sample>(white);
    }
    return static_cast<Sample>(std::nearbyint(v * white));
}

template <typename Sample>
void quantiseAll(const float *values, std::size_t pixels, const FloatLayout &layout, Sample *out, float white,
                 SampleRange &range) {
    const int n = layout.channels;
    for (std::size_t p = 0; p < pixels; ++p, values += n, out += n) {
        const float alpha = layout.alphaChannel >= 0 ? values[layout.alphaChannel] : 1.0f;
        // Straight colour is colour over alpha; where alpha is 0 no colour shows, and what is stored
        // (0 in a well-formed file) is kept.
        const bool divide = layout.associated && alpha > 0.0f;
        for (int c = 0; c < n; ++c) {
            if (layout.renderSteps > 0.0f) noteStep(values[c], layout.renderSteps, range);
            const float v = divide && c != layout.alphaChannel ? values[c] / alpha : values[c];
            out[c] = quantise<Sample>(v, white, range);
        }
    }
}

}  // namespace

void quantiseFloats(const float *values, std::size_t pixels, const FloatLayout &layout, DecodedImage *image) {
    if (image->sixteen)
        quantiseAll(values, pixels, layout, reinterpret_cast<unsigned short *>(image->samples.get()), 65535.0f,
                    image->range);
    else
        quantiseAll(values, pixels, layout, image->samples.get(), 255.0f, image->range);
}

}  // namespace vellora_render

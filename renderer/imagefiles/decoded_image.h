// Images as the file codecs hand them over and take them: plain interleaved samples, so that the
// codecs know nothing of the host's worlds.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>

namespace vellora_render {

// What a file's header says, before any pixel is decoded.
struct FileHeader {
    long long width = 0, height = 0;
    int channels = 0;
    bool moreThanEightBits = false;  // 16-bit, 32-bit or floating-point samples
    bool associatedAlpha = false;  // colour stored multiplied by alpha
};

// What became of the file's values on their way to 8 or 16-bit samples (sample_range_note.h says
// it aloud).
struct SampleRange {
    bool aboveOne = false;  // values above 1.0 (floating-point files), clipped to white
    bool belowZero = false;  // values below 0 (or not numbers), clipped to black
    bool rounded = false;  // values between the samples' steps, rounded to the nearest
    const char *held = "";  // what the file holds when rounded: "16-bit samples", "floating-point values"
};

// Decoded pixels: width x height x channels samples, interleaved, of 8 or 16 bits in host byte order.
// Palettes, low bit depths and transparency chunks arrive expanded, as channels of their own.
struct DecodedImage {
    int width = 0, height = 0, channels = 0;
    int alphaChannel = -1;  // the channel the file names as alpha, -1 when none
    bool sixteen = false;
    std::unique_ptr<unsigned char[]> samples;  // left uninitialised until the decoder fills it
    SampleRange range;  // what the samples lost on their way from the file

    std::size_t sampleCount() const { return static_cast<std::size_t>(width) * height * channels; }
    void allocate() { samples.reset(new unsigned char[sampleCount() * (sixteen ? 2 : 1)]); }
    const unsigned char *samples8() const { return samples.get(); }
    const unsigned short *samples16() const { return reinterpret_cast<const unsigned short *>(samples.get()); }
};

// An image to encode: 4 channels are red, green, blue and straight alpha; 1 channel is a grey value
// (a matte). Rows come from the caller one at a time.
struct EncodeSpec {
    int width = 0, height = 0, channels = 4;
    bool sixteen = false;
    // For formats that store colour associated with alpha: where alpha is 0 the colour given is
    // written as it is (colour an associated input held there, as light that covers nothing), not
    // multiplied to 0.
    bool keepTransparentColour = false;
};
// Fills row y of spec.channels interleaved samples (unsigned char, or unsigned short for sixteen).
// The PNG encoder asks for rows from several threads at once, and for some rows twice.
using RowFill = std::function<void(int y, void *row)>;

}  // namespace vellora_render

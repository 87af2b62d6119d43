// Image files for the tool's tests, read and written with straight (unassociated) alpha.
#pragma once

#include <string>
#include <vector>

namespace vellora_cli_tests {

struct Image {
    int width = 0, height = 0, channels = 0;
    int bits = 8;                    // 8 or 16 bits per sample in the file
    std::vector<unsigned> samples;   // row-major, channels interleaved, the file's own values
    unsigned at(int x, int y, int c) const { return samples[(static_cast<size_t>(y) * width + x) * channels + c]; }
};

// Writes samples (8 or 16 bits) to a file whose format follows the extension; false on failure.
bool writeImage(const std::string &path, const Image &image);
// False when the file cannot be read.
bool readImage(const std::string &path, Image *image);

// A picture with edges, colours and transparency, so refraction and alpha handling show.
Image patternImage(int width, int height, int channels, int bits);
// Every sample drawn at random (fixed seed): no compressor makes it much smaller than its samples.
Image noiseImage(int width, int height, int channels, int bits);

}  // namespace vellora_cli_tests

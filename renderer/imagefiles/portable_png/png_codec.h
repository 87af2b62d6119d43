// PNG files without OpenImageIO, for the Windows build of the renderer (OpenImageIO has no MinGW
// build here): reading through stb_image (Debian's libstb-dev, its PNG decoder only), writing
// through zlib. Samples are straight (unassociated) colour, as PNG stores them; nothing is
// multiplied by alpha either way.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vellora_render {

struct PngPixels {
    int width = 0, height = 0;
    int channels = 4;                // 1 (grey) or 4 (red, green, blue, alpha)
    int bits = 8;                    // 8 or 16 per sample
    std::vector<uint16_t> samples;   // row-major, channels interleaved, 0..255 or 0..65535
};

// True when the file starts with the PNG signature.
bool isPngFile(const std::string &path);

struct PngHeader {
    int width = 0, height = 0;
    bool sixteen = false;  // the file stores 16 bits per sample
};

// What the file's header says. Throws InputError as readPng does for a file that cannot be read or
// is too large.
PngHeader readPngHeader(const std::string &path, long long maxSide, long long maxPixels);

// The whole image as RGBA at `bits` per sample (0: 16 when the file stores more than 8 bits, else
// 8). Grey becomes red, green and blue; a file without alpha reads as opaque. A 16-bit file read at
// 8 bits rounds each sample to the nearest 8-bit value; an 8-bit file read at 16 bits scales by 257,
// so that white stays white. Throws InputError when the file is missing, not a PNG, damaged, or
// larger than `maxSide` on a side or `maxPixels` in all.
PngPixels readPng(const std::string &path, int bits, long long maxSide, long long maxPixels);

// Writes the pixels (1 or 4 channels, 8 or 16 bits). Throws InputError when the file cannot be
// written.
void writePng(const std::string &path, const PngPixels &pixels);

}  // namespace vellora_render

/*
 * Reads PNG files through stb_image and turns its failures into InputError with the path in the
 * message. readPng goes through readPngHeader first, so the size limits are checked before the
 * pixel buffer is allocated; it then decodes at the file's own depth and converts sample by
 * sample. STB_IMAGE_IMPLEMENTATION puts stb's function bodies into this translation unit, so no
 * other one in the program may define it with external linkage.
 */
#include <cstdio>
#include <cstring>
#include <memory>

#include "renderer/imagefiles/input_error.h"
#include "renderer/imagefiles/portable_png/png_codec.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_FAILURE_USERMSG
#include <stb/stb_image.h>

namespace vellora_render {

namespace {

// Lets the unique_ptrs in readPng release stb's buffers with stb's own function, also when an
// exception leaves the function early.
struct StbFree {
    void operator()(void *pixels) const { stbi_image_free(pixels); }
};

[[noreturn]] void cannotRead(const std::string &path, const std::string &why) {
    throw InputError("cannot read " + path + ": " + why);
}

// 16 bits to 8, to the nearest value: v / 257 is never exactly half-way, so this is round().
uint16_t eightFromSixteen(uint16_t v) { return static_cast<uint16_t>((v + 128u) / 257u); }

}  // namespace

bool isPngFile(const std::string &path) {
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::unique_ptr<FILE, int (*)(FILE *)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    unsigned char head[8] = {};
    // A file that cannot be opened, or holds fewer than 8 bytes, gives false rather than an error.
    return file && std::fread(head, 1, 8, file.get()) == 8 && std::memcmp(head, kSignature, 8) == 0;
}

PngHeader readPngHeader(const std::string &path, long long maxSide, long long maxPixels) {
    int width = 0, height = 0, fileChannels = 0;
    // The causes are told apart from the plainest on: the file does not open, lacks the signature,
    // or has a header stb rejects. The two checks in between call nothing in stb, so
    // stbi_failure_reason still speaks of this stbi_info.
    if (!stbi_info(path.c_str(), &width, &height, &fileChannels)) {
        std::unique_ptr<FILE, int (*)(FILE *)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
        if (!file) cannotRead(path, "cannot open the file");
        if (!isPngFile(path)) cannotRead(path, "not a PNG file (this build reads PNG only)");
        cannotRead(path, stbi_failure_reason());
    }
    // The product is taken in long long, as 65536 x 65536 would overflow an int.
    if (width > maxSide || height > maxSide || static_cast<long long>(width) * height > maxPixels)
        throw InputError(path + " is too large (" + std::to_string(width) + " x " + std::to_string(height) + ")");
    return PngHeader{width, height, stbi_is_16_bit(path.c_str()) != 0};
}

PngPixels readPng(const std::string &path, int bits, long long maxSide, long long maxPixels) {
    const PngHeader header = readPngHeader(path, maxSide, maxPixels);
    int width = header.width, height = header.height, fileChannels = 0;
    const bool sixteenInFile = header.sixteen;

    PngPixels pixels;
    pixels.bits = bits != 0 ? bits : sixteenInFile ? 16 : 8;
    // Four samples a pixel whatever the file holds, matching the 4 passed to both loads below; the
    // loops rely on this when they run to samples.size().
    pixels.samples.resize(static_cast<size_t>(width) * height * 4);
    // Read at the file's own depth and convert here, so that 16 bits become 8 by rounding (stb
    // would cut the low byte off).
    if (sixteenInFile) {
        std::unique_ptr<stbi_us, StbFree> data(stbi_load_16(path.c_str(), &width, &height, &fileChannels, 4));
        if (!data) cannotRead(path, stbi_failure_reason());
        for (size_t i = 0; i < pixels.samples.size(); ++i)
            pixels.samples[i] = pixels.bits == 16 ? data.get()[i] : eightFromSixteen(data.get()[i]);
    } else {
        std::unique_ptr<stbi_uc, StbFree> data(stbi_load(path.c_str(), &width, &height, &fileChannels, 4));
        if (!data) cannotRead(path, stbi_failure_reason());
        // Multiplying by 257 repeats the byte in both halves: 0x80 becomes 0x8080.
        for (size_t i = 0; i < pixels.samples.size(); ++i)
            pixels.samples[i] = static_cast<uint16_t>(pixels.bits == 16 ? data.get()[i] * 257u : data.get()[i]);
    }
    pixels.width = width;
    pixels.height = height;
    return pixels;
}

}  // namespace vellora_render

/*
 * Moves test pictures between memory and image files through OpenImageIO, and makes two kinds of
 * repeatable picture to feed the tool. An Image holds its samples as unsigned values at the file's
 * own depth, so writing narrows them to 8 or 16 bits and reading widens them again without
 * rescaling. Both directions mark alpha as unassociated, so colour values are not multiplied or
 * divided by alpha on the way. The generators depend only on their arguments, and append samples
 * in the row-major, interleaved order that Image::at expects.
 */
#include "test_images.h"

#include <cstdint>
#include <memory>

#include <OpenImageIO/imageio.h>

namespace vellora_cli_tests {

bool writeImage(const std::string &path, const Image &image) {
    const OIIO::TypeDesc type = image.bits == 16 ? OIIO::TypeDesc::UINT16 : OIIO::TypeDesc::UINT8;
    OIIO::ImageSpec spec(image.width, image.height, image.channels, type);
    spec.attribute("oiio:UnassociatedAlpha", 1);
    std::unique_ptr<OIIO::ImageOutput> out = OIIO::ImageOutput::create(path);
    if (!out || !out->open(path, spec)) return false;
    bool ok;
    if (image.bits == 16) {
        // Values are narrowed, not clamped, so samples must already fit the chosen depth.
        std::vector<std::uint16_t> data(image.samples.begin(), image.samples.end());
        ok = out->write_image(type, data.data());
    } else {
        std::vector<std::uint8_t> data(image.samples.begin(), image.samples.end());
        ok = out->write_image(type, data.data());
    }
    // close comes first so that it runs even after a failed write. Its result counts too, because
    // an encoder may only report an error when it finishes the file.
    return out->close() && ok;
}

bool readImage(const std::string &path, Image *image) {
    OIIO::ImageSpec config;
    config.attribute("oiio:UnassociatedAlpha", 1);
    std::unique_ptr<OIIO::ImageInput> in = OIIO::ImageInput::open(path, &config);
    if (!in) return false;
    const OIIO::ImageSpec &spec = in->spec();
    image->width = spec.width;
    image->height = spec.height;
    image->channels = spec.nchannels;
    // Formats wider than one byte per sample are read as 16 bits, the rest as 8. The library
    // converts to the type asked for below.
    image->bits = spec.format.size() > 1 ? 16 : 8;
    std::vector<std::uint16_t> data(static_cast<size_t>(spec.width) * spec.height * spec.nchannels);
    const OIIO::TypeDesc type = image->bits == 16 ? OIIO::TypeDesc::UINT16 : OIIO::TypeDesc::UINT8;
    if (image->bits == 16) {
        // If reading the pixels fails, the sizes are already set but samples keeps its earlier
        // content, so callers must check the result.
        if (!in->read_image(0, 0, 0, spec.nchannels, type, data.data())) return false;
        image->samples.assign(data.begin(), data.end());
    } else {
        std::vector<std::uint8_t> bytes(data.size());
        if (!in->read_image(0, 0, 0, spec.nchannels, type, bytes.data())) return false;
        image->samples.assign(bytes.begin(), bytes.end());
    }
    return true;
}

Image patternImage(int width, int height, int channels, int bits) {
    Image image;
    image.width = width;
    image.height = height;
    image.channels = channels;
    image.bits = bits;
    const unsigned top = bits == 16 ? 65535u : 255u;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool line = x % 8 == 0 || y % 8 == 0;
            // Diagonal bands six pixels wide in x cycle through 0, 1 and 2 and pick the bright
            // channel: at (10, 4), 18 / 6 % 3 = 0, so channel 0 gets 230.
            const unsigned stripe = static_cast<unsigned>((x + 2 * y) / 6 % 3);
            for (int c = 0; c < channels; ++c) {
                unsigned v;
                // Alpha runs from 40 to 255 on the 8-bit scale, so no pixel is fully transparent.
                // At 16 bits, 40 becomes 65535 * 40 / 255 = 10280.
                if (channels == 4 && c == 3)
                    v = static_cast<unsigned>((static_cast<unsigned long long>(top) * (40 + (x * 7 + y * 3) % 216)) / 255);
                else
                    v = line ? top : static_cast<unsigned>((static_cast<unsigned long long>(top) *
                                                          (stripe == static_cast<unsigned>(c) ? 230 : 30 + 5 * c + x % 17)) /
                                                         255 + (bits == 16 ? (x * 131 + y * 17) % 250 : 0));
                image.samples.push_back(v > top ? top : v);
            }
        }
    }
    return image;
}

Image noiseImage(int width, int height, int channels, int bits) {
    Image image;
    image.width = width;
    image.height = height;
    image.channels = channels;
    image.bits = bits;
    // The shifts below can never leave a zero state, so the start value must not be zero.
    std::uint32_t state = 2463534242u;
    for (long i = 0; i < static_cast<long>(width) * height * channels; ++i) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // The high bits are used, so an 8-bit sample is the upper byte of the 16-bit sample at the
        // same position.
        image.samples.push_back(bits == 16 ? state >> 16 : state >> 24);
    }
    return image;
}

}  // namespace vellora_cli_tests

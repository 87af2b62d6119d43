// This variant's box blur, over plain channel vectors (alpha, red, green, blue per pixel).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "effect/frost/box_blur.h"

namespace vellora::VELLORA_PATHS_NS {

namespace {

// Packs a flat list of channel values into an image of host pixels, blurs that image in place and
// flattens it again, so that callers need only standard types. The two probe functions below
// differ only in the pixel and channel types they choose, 8-bit or 16-bit.
template <typename Pixel, typename Channel>
std::vector<uint16_t> blurChannels(const std::vector<uint16_t> &channels, long width, long height,
                                   long radius, long passes) {
    std::vector<Pixel> image(channels.size() / 4);
    for (std::size_t i = 0; i < image.size(); ++i) {
        // The cast keeps only what the channel type holds: in the 8-bit probe a value of 256 would
        // become 0, so callers must pass 0 to 255 there.
        image[i].alpha = static_cast<Channel>(channels[4 * i]);
        image[i].red = static_cast<Channel>(channels[4 * i + 1]);
        image[i].green = static_cast<Channel>(channels[4 * i + 2]);
        image[i].blue = static_cast<Channel>(channels[4 * i + 3]);
    }
    velloraFrostBoxBlur<Pixel, Channel, long long>(&image, width, height, radius, passes);
    std::vector<uint16_t> out;
    out.reserve(channels.size());
    // This order must match the order of the reads above, so that pixel i stays at index 4 * i.
    for (const Pixel &p : image) out.insert(out.end(), {p.alpha, p.red, p.green, p.blue});
    return out;
}

}  // namespace

std::vector<uint16_t> probeBoxBlur8(const std::vector<uint16_t> &channels, long width, long height,
                                    long radius, long passes) {
    return blurChannels<PF_Pixel, unsigned char>(channels, width, height, radius, passes);
}

std::vector<uint16_t> probeBoxBlur16(const std::vector<uint16_t> &channels, long width, long height,
                                     long radius, long passes) {
    return blurChannels<PF_Pixel16, unsigned short>(channels, width, height, radius, passes);
}

}  // namespace vellora::VELLORA_PATHS_NS

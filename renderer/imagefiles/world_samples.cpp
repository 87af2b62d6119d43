#include "renderer/imagefiles/world_samples.h"

#include <cstddef>

#include "headless/raster/row_bands.h"
#include "hostapi/pixel_traits.h"
#include "renderer/imagefiles/channel_scale.h"

namespace vellora_render {

namespace {

struct ChannelMap {
    int red, green, blue, alpha;  // channel indices in the file; alpha -1 when there is none
};

ChannelMap channelMap(int n, int named) {
    if (n == 1) return ChannelMap{0, 0, 0, -1};
    if (n == 2) {
        // Grey and alpha: one value for red, green and blue.
        const int alpha = named == 0 ? 0 : 1;
        return ChannelMap{1 - alpha, 1 - alpha, 1 - alpha, alpha};
    }
    const int alpha = named >= 3 && named < n ? named : n >= 4 ? 3 : -1;
    return ChannelMap{0, 1, 2, alpha};
}

template <typename Pixel>
struct FileScale;

template <>
struct FileScale<PF_Pixel> {
    typedef unsigned char Sample;
    static A_u_char toHost(Sample v) { return v; }
    static Sample toFile(A_u_char v) { return v; }
};

template <>
struct FileScale<PF_Pixel16> {
    typedef unsigned short Sample;
    static A_u_short toHost(Sample v) { return hostFromFile16(v); }
    static Sample toFile(A_u_short v) { return fileFromHost16(v); }
};

template <typename Pixel>
Pixel *rowOf(const headless::World &world, int y) {
    const PF_EffectWorld &layer = world.layer();
    return const_cast<Pixel *>(pixelAt<Pixel>(layer.data, layer.rowbytes, 0, y));
}

// One row of samples into host pixels through the channel map.
template <typename Pixel, typename Sample>
void fillRow(const Sample *p, int channels, const ChannelMap &m, Pixel *out, int width) {
    using Scale = FileScale<Pixel>;
    using Channel = typename PixelTraits<Pixel>::Channel;
    const Channel opaque = static_cast<Channel>(PixelTraits<Pixel>::kWhite);
    for (int x = 0; x < width; ++x, p += channels)
        out[x] = Pixel{m.alpha < 0 ? opaque : Scale::toHost(p[m.alpha]), Scale::toHost(p[m.red]),
                       Scale::toHost(p[m.green]), Scale::toHost(p[m.blue])};
}

// The usual layout, red, green, blue and alpha, with the channels known to the compiler, which then
// converts whole vectors of samples at a time.
template <typename Pixel, typename Sample>
void fillRowRgba(const Sample *__restrict p, Pixel *__restrict out, int width) {
    using Scale = FileScale<Pixel>;
    for (int x = 0; x < width; ++x, p += 4)
        out[x] = Pixel{Scale::toHost(p[3]), Scale::toHost(p[0]), Scale::toHost(p[1]), Scale::toHost(p[2])};
}

template <typename Pixel>
void fill(headless::World &world, const DecodedImage &image) {
    using Sample = typename FileScale<Pixel>::Sample;
    const ChannelMap m = channelMap(image.channels, image.alphaChannel);
    const bool rgba = image.channels == 4 && m.alpha == 3;
    const auto *samples = reinterpret_cast<const Sample *>(image.samples.get());
    const std::size_t rowSamples = static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.channels);
    // Rows in bands over the processors, as the host fills its own worlds.
    headless::forRowBands(0, image.height, sizeof(Pixel) * static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height),
                          [&](long first, long end) {
                              for (long y = first; y < end; ++y) {
                                  Pixel *out = rowOf<Pixel>(world, static_cast<int>(y));
                                  const Sample *p = samples + static_cast<std::size_t>(y) * rowSamples;
                                  if (rgba)
                                      fillRowRgba(p, out, image.width);
                                  else
                                      fillRow(p, image.channels, m, out, image.width);
                              }
                          });
}

template <typename Pixel>
void row(const headless::World &world, int y, void *to) {
    using Scale = FileScale<Pixel>;
    auto *__restrict out = static_cast<typename Scale::Sample *>(to);
    const Pixel *__restrict in = rowOf<Pixel>(world, y);
    for (A_long x = 0; x < world.width(); ++x, out += 4) {
        out[0] = Scale::toFile(in[x].red);
        out[1] = Scale::toFile(in[x].green);
        out[2] = Scale::toFile(in[x].blue);
        out[3] = Scale::toFile(in[x].alpha);
    }
}

// The 8-bit row as bytes: each pixel's alpha byte moved behind its colour, a shuffle the compiler
// does on whole vectors once it knows the rows do not overlap.
template <>
void row<PF_Pixel>(const headless::World &world, int y, void *to) {
    static_assert(offsetof(PF_Pixel, alpha) == 0 && offsetof(PF_Pixel, red) == 1 && offsetof(PF_Pixel, green) == 2 &&
                      offsetof(PF_Pixel, blue) == 3 && sizeof(PF_Pixel) == 4,
                  "the host's 8-bit pixel is alpha, red, green, blue");
    const unsigned char *__restrict in = reinterpret_cast<const unsigned char *>(rowOf<PF_Pixel>(world, y));
    unsigned char *__restrict out = static_cast<unsigned char *>(to);
    const std::size_t bytes = 4 * static_cast<std::size_t>(world.width());
    for (std::size_t i = 0; i < bytes; i += 4) {
        out[i] = in[i + 1];
        out[i + 1] = in[i + 2];
        out[i + 2] = in[i + 3];
        out[i + 3] = in[i];
    }
}

}  // namespace

void fillWorld(headless::World &world, const DecodedImage &image) {
    if (image.sixteen)
        fill<PF_Pixel16>(world, image);
    else
        fill<PF_Pixel>(world, image);
}

void worldRow(const headless::World &world, int y, void *to) {
    if (world.deep())
        row<PF_Pixel16>(world, y, to);
    else
        row<PF_Pixel>(world, y, to);
}

}  // namespace vellora_render

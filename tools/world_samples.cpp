/*
 * Converts between interleaved file samples and the host's alpha-first pixels, in both directions.
 * fillWorld turns a whole decoded image into a world, spreading the rows over bands, while
 * worldRow turns one world row into RGBA samples for output. Both pick an 8-bit or 16-bit template
 * once, and FileScale gives that template its sample type and its scaling.
 */
#include "tools/world_samples.h"

#include <cstddef>

#include "headless/row_bands.h"
#include "hostapi/pixel_traits.h"
#include "tools/channel_scale.h"

namespace vellora_render {

namespace {

struct ChannelMap {
    int red, green, blue, alpha;  // channel indices in the file; alpha -1 when there is none
};

// Takes the channel count and the index of the named alpha, negative when there is none. A single
// channel feeds all three colours and leaves alpha at -1.
ChannelMap channelMap(int n, int named) {
    if (n == 1) return ChannelMap{0, 0, 0, -1};
    if (n == 2) {
        // Grey and alpha: one value for red, green and blue.
        const int alpha = named == 0 ? 0 : 1;
        return ChannelMap{1 - alpha, 1 - alpha, 1 - alpha, alpha};
    }
    // Four channels with no named alpha give 3, five with alpha named at 4 give 4, and three give
    // -1, which fill turns into opaque.
    const int alpha = named >= 3 && named < n ? named : n >= 4 ? 3 : -1;
    return ChannelMap{0, 1, 2, alpha};
}

template <typename Pixel>
struct FileScale;

// Eight-bit values have the same 0..255 range on both sides, so they pass through unchanged.
template <>
struct FileScale<PF_Pixel> {
    typedef unsigned char Sample;
    static A_u_char toHost(Sample v) { return v; }
    static Sample toFile(A_u_char v) { return v; }
};

// Sixteen-bit values run to 65535 in the file but 32768 in the host, so each crossing rescales
// them.
template <>
struct FileScale<PF_Pixel16> {
    typedef unsigned short Sample;
    static A_u_short toHost(Sample v) { return hostFromFile16(v); }
    static Sample toFile(A_u_short v) { return fileFromHost16(v); }
};

// Steps by rowbytes rather than by width, so padding at the end of a row is respected. The cast
// lets one helper serve reading and writing; only fill writes through the result, and it holds a
// non-const world.
template <typename Pixel>
Pixel *rowOf(const headless::World &world, int y) {
    const PF_EffectWorld &layer = world.layer();
    return const_cast<Pixel *>(pixelAt<Pixel>(layer.data, layer.rowbytes, 0, y));
}

template <typename Pixel>
void fill(headless::World &world, const DecodedImage &image) {
    using Scale = FileScale<Pixel>;
    using Channel = typename PixelTraits<Pixel>::Channel;
    const ChannelMap m = channelMap(image.channels, image.alphaChannel);
    const Channel opaque = static_cast<Channel>(PixelTraits<Pixel>::kWhite);
    // The cast relies on fillWorld having picked Pixel from image.sixteen. The world must have
    // that same depth and be at least as large as the image.
    const auto *samples = reinterpret_cast<const typename Scale::Sample *>(image.samples.get());
    const std::size_t rowSamples = static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.channels);
    // Rows in bands over the processors, as the host fills its own worlds.
    headless::forRowBands(0, image.height, sizeof(Pixel) * static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height),
                          [&](long first, long end) {
                              // A band writes only its own rows and shares nothing but read-only
                              // data, so no locking is needed.
                              for (long y = first; y < end; ++y) {
                                  Pixel *out = rowOf<Pixel>(world, static_cast<int>(y));
                                  // With a width of 100 and 3 channels, row 2 starts at sample
                                  // 600.
                                  const typename Scale::Sample *p = samples + static_cast<std::size_t>(y) * rowSamples;
                                  for (int x = 0; x < image.width; ++x, p += image.channels)
                                      out[x] = Pixel{m.alpha < 0 ? opaque : Scale::toHost(p[m.alpha]),
                                                     Scale::toHost(p[m.red]), Scale::toHost(p[m.green]),
                                                     Scale::toHost(p[m.blue])};
                              }
                          });
}

// The output is four samples a pixel whatever the source file held, so the buffer needs 4 * width
// samples of the world's depth.
template <typename Pixel>
void row(const headless::World &world, int y, void *to) {
    using Scale = FileScale<Pixel>;
    auto *out = static_cast<typename Scale::Sample *>(to);
    const Pixel *in = rowOf<Pixel>(world, y);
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
    // The byte shuffle below reads channels by position, so a different pixel layout must stop the
    // build instead of swapping colours.
    static_assert(offsetof(PF_Pixel, alpha) == 0 && offsetof(PF_Pixel, red) == 1 && offsetof(PF_Pixel, green) == 2 &&
                      offsetof(PF_Pixel, blue) == 3 && sizeof(PF_Pixel) == 4,
                  "the host's 8-bit pixel is alpha, red, green, blue");
    // The restrict promise makes it the caller's duty that the output buffer does not overlap the
    // world's row.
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

// Chosen by the world's own depth, so the caller must size its buffer from world.deep(): 4 bytes a
// pixel when false, 8 when true.
void worldRow(const headless::World &world, int y, void *to) {
    if (world.deep())
        row<PF_Pixel16>(world, y, to);
    else
        row<PF_Pixel>(world, y, to);
}

}  // namespace vellora_render

/*
 * Shrinks a layer by averaging blocks of nx by ny pixels, one block per output pixel, and sizes
 * the worlds that go with it. reducedWorld checks both factors, allocates the result and picks the
 * pixel type from the layer's depth; reduceInto then walks the output and boxMean averages one
 * block. Output worlds take their size from the same reducedSize, so they match the reduced layer.
 */
#include "headless/reduced_resolution.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>

#include "hostapi/pixel_traits.h"

namespace headless {

namespace {

template <typename Pixel>
Pixel boxMean(const World &layer, A_long left, A_long top, A_long right, A_long bottom) {
    uint64_t sums[4] = {0, 0, 0, 0};
    for (A_long y = top; y < bottom; ++y) {
        const Pixel *row = pixelAt<Pixel>(static_cast<const void *>(layer.layer().data), layer.layer().rowbytes, 0, y);
        for (A_long x = left; x < right; ++x) {
            sums[0] += row[x].alpha;
            sums[1] += row[x].red;
            sums[2] += row[x].green;
            sums[3] += row[x].blue;
        }
    }
    const uint64_t count = static_cast<uint64_t>(right - left) * static_cast<uint64_t>(bottom - top);
    typedef typename PixelTraits<Pixel>::Channel Channel;
    // Adding half the count rounds halves up: a sum of 10 over 4 pixels gives (10 + 2) / 4 = 3 for
    // a mean of 2.5.
    auto mean = [count](uint64_t sum) { return static_cast<Channel>((sum + count / 2) / count); };
    return Pixel{mean(sums[0]), mean(sums[1]), mean(sums[2]), mean(sums[3])};
}

template <typename Pixel>
void reduceInto(const World &layer, A_long nx, A_long ny, World &out) {
    for (A_long j = 0; j < out.height(); ++j) {
        Pixel *row = pixelAt<Pixel>(static_cast<void *>(out.layer().data), out.layer().rowbytes, 0, j);
        const A_long top = j * ny, bottom = std::min(top + ny, layer.height());
        for (A_long i = 0; i < out.width(); ++i) {
            // Blocks are cut at the layer's edge. A width of 10 with nx = 4 gives columns 0-3, 4-7
            // and 8-9; since the output width is rounded up and no further, each block holds at
            // least one pixel and the mean never divides by zero.
            const A_long left = i * nx, right = std::min(left + nx, layer.width());
            row[i] = boxMean<Pixel>(layer, left, top, right, bottom);
        }
    }
}

}  // namespace

bool isFullResolution(const PF_RationalScale &scale) { return scale.num == 1 && scale.den == 1; }

bool supportedReduction(const PF_RationalScale &scale) {
    return scale.num == 1 && scale.den >= 1 && scale.den <= kMaxReduction;
}

// Reads only den, which must be at least 1 because it divides; num is taken to be 1.
A_long reducedSize(A_long size, const PF_RationalScale &scale) {
    const A_long n = static_cast<A_long>(scale.den);
    return size <= 0 ? 0 : (size + n - 1) / n;
}

std::shared_ptr<World> outputWorldFor(const RenderRequest &request, A_long layerWidth, A_long layerHeight, bool deep) {
    return std::make_shared<World>(reducedSize(layerWidth, request.downsample_x),
                                   reducedSize(layerHeight, request.downsample_y), deep, PixelStart::Unset);
}

std::unique_ptr<World> reducedWorld(const World &layer, const PF_RationalScale &scaleX,
                                    const PF_RationalScale &scaleY) {
    // Must come before the sizes are computed, since it keeps a zero den out of the division in
    // reducedSize.
    if (!supportedReduction(scaleX) || !supportedReduction(scaleY))
        throw std::invalid_argument("this host renders at 1/n of the layer's size, n from 1 to 64");
    // Unset pixels are enough here because reduceInto writes every one of them.
    auto out = std::make_unique<World>(reducedSize(layer.width(), scaleX), reducedSize(layer.height(), scaleY),
                                       layer.deep(), PixelStart::Unset);
    const A_long nx = static_cast<A_long>(scaleX.den), ny = static_cast<A_long>(scaleY.den);
    if (layer.deep())
        reduceInto<PF_Pixel16>(layer, nx, ny, *out);
    else
        reduceInto<PF_Pixel>(layer, nx, ny, *out);
    return out;
}

}  // namespace headless

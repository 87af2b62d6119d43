// A deliberately naive box blur for checking the real one: every output pixel sums its whole
// window afresh, with clamp-to-edge and floor division, pass after pass. Slow, but nothing in it
// is shared with the sliding-window code under test.
#pragma once

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "hostapi/host.h"

namespace reference {

template <typename Pixel>
Pixel windowAverage(const std::vector<Pixel> &in, long width, long height, long x, long y, long dx, long dy,
                    long radius) {
    int64_t a = 0, r = 0, g = 0, b = 0;
    for (long k = -radius; k <= radius; ++k) {
        const long cx = std::clamp(x + k * dx, 0L, width - 1);
        const long cy = std::clamp(y + k * dy, 0L, height - 1);
        const Pixel &p = in[cy * width + cx];
        a += p.alpha;
        r += p.red;
        g += p.green;
        b += p.blue;
    }
    const int64_t window = 2 * radius + 1;
    Pixel out;
    out.alpha = static_cast<decltype(out.alpha)>(a / window);
    out.red = static_cast<decltype(out.red)>(r / window);
    out.green = static_cast<decltype(out.green)>(g / window);
    out.blue = static_cast<decltype(out.blue)>(b / window);
    return out;
}

// radius is used as given (callers pass one already within [1, 200]).
template <typename Pixel>
std::vector<Pixel> boxBlur(std::vector<Pixel> image, long width, long height, long radius, long passes) {
    std::vector<Pixel> scratch(image.size());
    for (long pass = 0; pass < passes; ++pass) {
        for (long y = 0; y < height; ++y)
            for (long x = 0; x < width; ++x)
                scratch[y * width + x] = windowAverage(image, width, height, x, y, 1, 0, radius);
        for (long y = 0; y < height; ++y)
            for (long x = 0; x < width; ++x)
                image[y * width + x] = windowAverage(scratch, width, height, x, y, 0, 1, radius);
    }
    return image;
}

// Random pixels over the channel's full range (0..255, or 0..32768 for 16-bit).
template <typename Pixel>
std::vector<Pixel> randomImage(long width, long height, unsigned seed) {
    const int white = sizeof(Pixel) == sizeof(PF_Pixel) ? 255 : 32768;
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> channel(0, white);
    std::vector<Pixel> image(static_cast<size_t>(width * height));
    for (Pixel &p : image) {
        p.alpha = static_cast<decltype(p.alpha)>(channel(rng));
        p.red = static_cast<decltype(p.red)>(channel(rng));
        p.green = static_cast<decltype(p.green)>(channel(rng));
        p.blue = static_cast<decltype(p.blue)>(channel(rng));
    }
    return image;
}

// Any two vectors of pixels (the effect keeps its own under another allocator).
template <typename PixelsA, typename PixelsB>
bool samePixels(const PixelsA &a, const PixelsB &b) {
    using Pixel = typename PixelsA::value_type;
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](const Pixel &p, const Pixel &q) {
               return p.alpha == q.alpha && p.red == q.red && p.green == q.green && p.blue == q.blue;
           });
}

}  // namespace reference

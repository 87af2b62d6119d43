// What pixel code needs to know about each of the host's pixel types, so that one kernel can be
// written over the pixel type and instantiated for 8 and 16 bits.
#pragma once

#include <cstddef>

#include "hostapi/host.h"

template <typename Pixel>
struct PixelTraits;

template <>
struct PixelTraits<PF_Pixel> {
    typedef A_u_char Channel;
    static constexpr double kWhite = 255.0;
    static constexpr bool kDeep = false;
};

template <>
struct PixelTraits<PF_Pixel16> {
    typedef A_u_short Channel;
    static constexpr double kWhite = 32768.0;
    static constexpr bool kDeep = true;
};

// Pixel (x, y) of a world's buffer; rows are rowbytes apart. The row's offset is formed in the
// pointer's width: long is 32 bits on Windows, and a world may be larger than 2 GiB.
template <typename Pixel>
inline Pixel *pixelAt(void *data, long rowbytes, long x, long y) {
    return reinterpret_cast<Pixel *>(static_cast<char *>(data) + static_cast<std::ptrdiff_t>(y) * rowbytes) + x;
}

template <typename Pixel>
inline const Pixel *pixelAt(const void *data, long rowbytes, long x, long y) {
    return reinterpret_cast<const Pixel *>(static_cast<const char *>(data) + static_cast<std::ptrdiff_t>(y) * rowbytes) +
           x;
}

// The box passes of the Windows code paths work on channel lanes: a run of pixels is read as its
// channels in memory order (four per pixel), and every lane is summed, slid and averaged on its
// own, exactly as the four channel sums of a pixel are. Plain loops over lanes, so that the compiler
// can give several lanes to one vector instruction.
#pragma once

#include <algorithm>
#include <cstddef>
#include <limits>

#include "effect/variant/code_paths.h"

VELLORA_NAMESPACE_BEGIN

constexpr long kChannelsPerPixel = 4;

template <typename Channel, typename Pixel>
inline const Channel *channelLanes(const Pixel *pixels) {
    static_assert(sizeof(Pixel) == kChannelsPerPixel * sizeof(Channel), "four channels, no padding");
    return reinterpret_cast<const Channel *>(pixels);
}

template <typename Channel, typename Pixel>
inline Channel *channelLanes(Pixel *pixels) {
    static_assert(sizeof(Pixel) == kChannelsPerPixel * sizeof(Channel), "four channels, no padding");
    return reinterpret_cast<Channel *>(pixels);
}

// An average never leaves the channel's range; the saturation is the narrowing a vector pack
// performs and keeps the conversion well defined whatever the sum type.
template <typename Channel, typename Sum>
inline Channel narrowAverage(Sum q) {
    const Sum top = static_cast<Sum>(std::numeric_limits<Channel>::max());
    return static_cast<Channel>(std::min(q, top));
}

template <typename Sum, typename Channel>
inline void addLanes(Sum *sums, const Channel *in, long lanes) {
    for (long i = 0; i < lanes; ++i) sums[i] = static_cast<Sum>(sums[i] + in[i]);
}

// Takes out the lanes leaving the window and adds those entering it. With 16-bit sums the
// difference may wrap on the way, but the sum it lands on always fits, so the wrap cancels.
template <typename Sum, typename Channel>
inline void slideLanes(Sum *sums, const Channel *entering, const Channel *leaving, long lanes) {
    for (long i = 0; i < lanes; ++i) sums[i] = static_cast<Sum>(sums[i] + entering[i] - leaving[i]);
}

template <typename Channel, typename Sum, typename Division>
inline void storeAverages(const Sum *sums, Channel *out, long lanes, const Division &divide) {
    for (long i = 0; i < lanes; ++i) out[i] = narrowAverage<Channel>(divide(sums[i]));
}

VELLORA_NAMESPACE_END

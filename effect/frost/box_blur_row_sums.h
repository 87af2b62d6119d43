// The horizontal box pass of the Windows code paths over one row, as differences of running sums:
// with R[j] the sum of the first j pixels of the row extended by radius copies of its end pixels on
// either side, the window around pixel x holds R[x + window] - R[x]. Per pixel and channel that is
// one add and one subtract, as for a sliding window, but the subtractions and the averages no
// longer depend on one another from pixel to pixel, so they run in vector lanes along the row.
//
// The running sums are kept modulo the range of an unsigned type as wide as the window sums: a
// difference of two of them is the exact window sum, which always fits.
#pragma once

#include <cstddef>
#include <type_traits>

#include "effect/frost/box_lanes.h"
#include "effect/variant/code_paths.h"

VELLORA_NAMESPACE_BEGIN

// Lanes the running sums of a row of `width` pixels need.
inline std::size_t boxRowRunningLanes(long width, long radius) {
    return static_cast<std::size_t>(width + 2 * radius + 1) * kChannelsPerPixel;
}

template <typename Running, typename Channel>
inline void runOn(Running *running, const Channel *pixel, long copies) {
    for (long k = 0; k < copies; ++k, running += kChannelsPerPixel)
        for (long c = 0; c < kChannelsPerPixel; ++c)
            running[c + kChannelsPerPixel] = static_cast<Running>(running[c] + pixel[c]);
}

// running: boxRowRunningLanes(width, radius) lanes of scratch.
template <typename Pixel, typename Channel, typename Sum, typename Division>
void boxBlurRowByRunningSums(const Pixel *in, Pixel *out, long width, long radius, const Division &divide,
                             std::make_unsigned_t<Sum> *running) {
    typedef std::make_unsigned_t<Sum> Running;
    const Channel *src = channelLanes<Channel>(in);
    Channel *dst = channelLanes<Channel>(out);
    const long lanes = width * kChannelsPerPixel;

    for (long c = 0; c < kChannelsPerPixel; ++c) running[c] = 0;
    runOn(running, src, radius);  // the first pixel repeated before the row
    Running *middle = running + radius * kChannelsPerPixel;
    for (long i = 0; i < lanes; ++i)
        middle[i + kChannelsPerPixel] = static_cast<Running>(middle[i] + src[i]);
    runOn(middle + lanes, src + lanes - kChannelsPerPixel, radius);  // the last one after it

    const long windowLanes = (2 * radius + 1) * kChannelsPerPixel;
    for (long i = 0; i < lanes; ++i) {
        const Sum sum = static_cast<Sum>(static_cast<Running>(running[i + windowLanes] - running[i]));
        dst[i] = narrowAverage<Channel>(divide(sum));
    }
}

VELLORA_NAMESPACE_END

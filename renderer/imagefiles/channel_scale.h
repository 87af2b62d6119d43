// 16-bit image files use 0..65535 per channel; the host's 16-bit worlds use 0..32768. Both ways
// round to the nearest value, so every host value survives a trip out to a file and back. Inline:
// every sample of a 16-bit frame passes through here, both ways.
#pragma once

#include <cstdint>

#include "hostapi/effect_api.h"

namespace vellora_render {

namespace channel_scale_detail {
constexpr std::uint32_t kFileWhite = 65535;
constexpr std::uint32_t kHostWhite = PF_MAX_CHAN16;
static_assert(2ull * kFileWhite * kHostWhite + kFileWhite <= 0xFFFFFFFFull, "rescaling fits in 32 bits");

// round(value * to / from) in integers, halves rounded up (host 16384 is file 32767.5 exactly). In
// 32 bits, which the compiler can do on vectors of samples: the largest numerator, file white to host
// white, is 2^32 - 1 exactly.
inline A_u_short rescale(std::uint32_t value, std::uint32_t to, std::uint32_t from) {
    return static_cast<A_u_short>((2 * value * to + from) / (2 * from));
}
}  // namespace channel_scale_detail

inline A_u_short hostFromFile16(A_u_short fileValue) {
    using namespace channel_scale_detail;
    return rescale(fileValue, kHostWhite, kFileWhite);
}

// Values above the host's white (which no world should hold) are written as white.
inline A_u_short fileFromHost16(A_u_short hostValue) {
    using namespace channel_scale_detail;
    return rescale(hostValue > kHostWhite ? kHostWhite : hostValue, kFileWhite, kHostWhite);
}

}  // namespace vellora_render

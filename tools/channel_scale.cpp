#include "tools/channel_scale.h"

#include <cstdint>

namespace vellora_render {

namespace {
constexpr std::uint64_t kFileWhite = 65535;
constexpr std::uint64_t kHostWhite = PF_MAX_CHAN16;

// round(value * to / from) in integers, halves rounded up (host 16384 is file 32767.5 exactly).
A_u_short rescale(std::uint64_t value, std::uint64_t to, std::uint64_t from) {
    return static_cast<A_u_short>((2 * value * to + from) / (2 * from));
}
}  // namespace

A_u_short hostFromFile16(A_u_short fileValue) { return rescale(fileValue, kHostWhite, kFileWhite); }

A_u_short fileFromHost16(A_u_short hostValue) {
    return rescale(hostValue > kHostWhite ? kHostWhite : hostValue, kFileWhite, kHostWhite);
}

}  // namespace vellora_render

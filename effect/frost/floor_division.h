// Division of a box window's sum by the window, always equal to floor division of the non-negative
// sum. The wide sums divide plainly; the narrow sums multiply by a reciprocal fixed once per blur
// and correct the quotient by one where the rounded reciprocal missed, because a multiply per
// channel is far cheaper than a divide in the per-pixel loop and maps onto vector lanes.
#pragma once

#include <cstdint>

#include "effect/variant/code_paths.h"

VELLORA_NAMESPACE_BEGIN

template <typename Sum>
struct ExactWindowDivision {
    explicit ExactWindowDivision(long window) : window(static_cast<Sum>(window)) {}
    Sum operator()(Sum sum) const { return sum / window; }
    Sum window;
};

// For sums that fit 16 bits (8-bit pixels, windows up to 257). The high half of the product with
// ceil(65536 / window) is the quotient or one more; one more shows as a product above the sum.
// The check works on the product modulo 65536, as a 16-bit lane computes it.
struct ReciprocalDivision16 {
    explicit ReciprocalDivision16(long window)
        : window(static_cast<uint16_t>(window)),
          reciprocal(static_cast<uint16_t>((window + 65535) / window)) {}

    // Without branches, so that a loop of them maps onto vector lanes.
    uint16_t operator()(uint16_t sum) const {
        const uint16_t q = static_cast<uint16_t>((static_cast<uint32_t>(sum) * reciprocal) >> 16);
        return static_cast<uint16_t>(q - (sum < static_cast<uint16_t>(static_cast<uint32_t>(q) * window)));
    }

    uint16_t window;
    uint16_t reciprocal;
};

// For 32-bit sums. Every sum the blur forms stays below 2^24 and is exact in single precision;
// the rounded product then misses the quotient by at most one either way.
struct ReciprocalDivision32 {
    explicit ReciprocalDivision32(long window)
        : window(static_cast<int32_t>(window)), reciprocal(1.0f / static_cast<float>(window)) {}

    // The two corrections exclude each other (a product above the sum is not also a window or more
    // below it), so both are taken from the first guess, without branches.
    int32_t operator()(int32_t sum) const {
        const int32_t q = static_cast<int32_t>(static_cast<float>(sum) * reciprocal);
        const int32_t product = q * window;
        return q - (sum < product) + (product + window - 1 < sum);
    }

    int32_t window;
    float reciprocal;
};

VELLORA_NAMESPACE_END

// The reciprocal divisions of the narrow-sum blur must equal floor division for every sum a window
// can hold. Each case below is proved by trying every such sum (about 1.3e9 of them for the 32-bit
// form, a few seconds, also under the sanitizers).
#include "effect/frost/floor_division.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

#if VELLORA_WINDOWS_PATHS

// 8-bit pixels up to radius 128: windows 3 to 257 hold sums up to window x 255 <= 65535.
TEST(FloorDivision, SixteenBitReciprocalIsExactForEveryEightBitWindowSum) {
    for (int32_t window = 3; window <= 257; window += 2) {
        const vellora::ReciprocalDivision16 divide(window);
        int32_t mismatches = 0;
        for (int32_t sum = 0; sum <= window * 255; ++sum)
            if (divide(static_cast<uint16_t>(sum)) != sum / window) ++mismatches;
        ASSERT_EQ(mismatches, 0) << "window " << window;
    }
}

// Any pixel up to radius 200: windows 3 to 401 hold sums up to window x 32768, which covers the
// 8-bit sums too.
TEST(FloorDivision, ThirtyTwoBitReciprocalIsExactForEveryWindowSum) {
    for (int32_t window = 3; window <= 401; window += 2) {
        const vellora::ReciprocalDivision32 divide(window);
        const int32_t largest = window * 32768;
        int32_t mismatches = 0;
        for (int32_t sum = 0; sum <= largest; ++sum)
            if (divide(sum) != sum / window) ++mismatches;
        ASSERT_EQ(mismatches, 0) << "window " << window;
    }
}

#endif

}  // namespace

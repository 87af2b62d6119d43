// Pixel addresses in worlds larger than 2 GiB: the host allows 30000 x 30000 layers, and at 16 bits
// their rows lie up to 7 GB from the first. On Windows long is 32 bits, so the row offset must not
// be formed in long.
#include <gtest/gtest.h>

#include <cstdint>

#include "hostapi/pixel_traits.h"

namespace {

// Called through pointers, as the kernels call it out of line: inlined into the test, the compiler
// would be free to widen an overflowing product and hide the fault.
template <typename Pixel>
struct Address {
    static Pixel *(*volatile mutableAt)(void *, long, long, long);
    static const Pixel *(*volatile constAt)(const void *, long, long, long);
};
template <typename Pixel>
Pixel *(*volatile Address<Pixel>::mutableAt)(void *, long, long, long) = &pixelAt<Pixel>;
template <typename Pixel>
const Pixel *(*volatile Address<Pixel>::constAt)(const void *, long, long, long) = &pixelAt<Pixel>;

template <typename Pixel>
void expectAddresses(long rowbytes, long x, long y) {
    const std::uintptr_t first = std::uintptr_t(1) << 40;  // only formed and compared, never read
    char *const base = reinterpret_cast<char *>(first);
    const std::uintptr_t want = first + std::uintptr_t(y) * std::uintptr_t(rowbytes) + x * sizeof(Pixel);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(Address<Pixel>::mutableAt(base, rowbytes, x, y)), want)
        << rowbytes << " bytes per row, row " << y;
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(Address<Pixel>::constAt(base, rowbytes, x, y)), want)
        << rowbytes << " bytes per row, row " << y;
}

TEST(PixelAddress, RowsBeyondTwoGibibytes) {
    expectAddresses<PF_Pixel16>(30000 * 8, 29999, 29999);
    expectAddresses<PF_Pixel16>(17000 * 8, 0, 16999);
    expectAddresses<PF_Pixel>(24000 * 4, 5, 23999);
    expectAddresses<PF_Pixel>(262144, 3, 8192);
    expectAddresses<PF_Pixel>(40, 3, 2);
}

}  // namespace

// The Windows blur (64-column tiles, narrow sums, reciprocal division) must give the macOS blur's
// pixels bit for bit.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

namespace vellora::winpaths {
std::vector<uint16_t> probeBoxBlur8(const std::vector<uint16_t> &, long, long, long, long);
std::vector<uint16_t> probeBoxBlur16(const std::vector<uint16_t> &, long, long, long, long);
}  // namespace vellora::winpaths

namespace vellora::macpaths {
std::vector<uint16_t> probeBoxBlur8(const std::vector<uint16_t> &, long, long, long, long);
std::vector<uint16_t> probeBoxBlur16(const std::vector<uint16_t> &, long, long, long, long);
}  // namespace vellora::macpaths

namespace {

struct Shape {
    long width, height;
};

// Single rows and columns, widths either side of one and two 64-column tiles, and one image large
// enough for both variants to split their passes over several tasks.
const Shape kShapes[] = {{1, 37}, {37, 1}, {63, 9}, {64, 7}, {65, 11}, {129, 5}, {1, 1}, {2, 1}};
const Shape kLargeShape = {300, 500};

std::vector<uint16_t> randomChannels(const Shape &s, int white, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> channel(0, white);
    std::vector<uint16_t> channels(static_cast<std::size_t>(4 * s.width * s.height));
    for (uint16_t &c : channels) c = static_cast<uint16_t>(channel(rng));
    return channels;
}

// Every radius from 1 to 200 (so both sides of the 16-bit sums' limit at 128), and radii outside
// that range, which both variants must clamp alike.
std::vector<long> allRadii() {
    std::vector<long> radii = {-5, 0, 201, 500};
    for (long r = 1; r <= 200; ++r) radii.push_back(r);
    return radii;
}

typedef std::vector<uint16_t> (*Probe)(const std::vector<uint16_t> &, long, long, long, long);

void expectSameBlur(Probe windows, Probe mac, int white, unsigned seed) {
    for (const Shape &s : kShapes) {
        const std::vector<uint16_t> image = randomChannels(s, white, seed++);
        for (long radius : allRadii()) {
            ASSERT_EQ(windows(image, s.width, s.height, radius, 3), mac(image, s.width, s.height, radius, 3))
                << s.width << " x " << s.height << " radius " << radius;
        }
    }
    const std::vector<uint16_t> image = randomChannels(kLargeShape, white, seed);
    for (long radius : {1L, 2L, 14L, 100L, 127L, 128L, 129L, 200L}) {
        ASSERT_EQ(windows(image, kLargeShape.width, kLargeShape.height, radius, 3),
                  mac(image, kLargeShape.width, kLargeShape.height, radius, 3))
            << "large image, radius " << radius;
    }
}

TEST(BoxBlurPaths, WindowsAndMacBlursAgreeOn8BitImages) {
    expectSameBlur(&vellora::winpaths::probeBoxBlur8, &vellora::macpaths::probeBoxBlur8, 255, 1);
}

TEST(BoxBlurPaths, WindowsAndMacBlursAgreeOn16BitImages) {
    expectSameBlur(&vellora::winpaths::probeBoxBlur16, &vellora::macpaths::probeBoxBlur16, 32768, 101);
}

// Images with only the extremes of each channel load the narrow sums to their limits.
TEST(BoxBlurPaths, WindowsAndMacBlursAgreeOnExtremeValues) {
    std::mt19937 rng(5);
    std::bernoulli_distribution bright(0.8);
    const Shape s = {130, 70};
    std::vector<uint16_t> eight(4 * s.width * s.height), deep(eight.size());
    for (std::size_t i = 0; i < eight.size(); ++i) {
        const bool on = bright(rng);
        eight[i] = on ? 255 : 0;
        deep[i] = on ? 32768 : 0;
    }
    for (long radius : {1L, 64L, 127L, 128L, 129L, 199L, 200L}) {
        EXPECT_EQ(vellora::winpaths::probeBoxBlur8(eight, s.width, s.height, radius, 3),
                  vellora::macpaths::probeBoxBlur8(eight, s.width, s.height, radius, 3))
            << radius;
        EXPECT_EQ(vellora::winpaths::probeBoxBlur16(deep, s.width, s.height, radius, 3),
                  vellora::macpaths::probeBoxBlur16(deep, s.width, s.height, radius, 3))
            << radius;
    }
}

}  // namespace

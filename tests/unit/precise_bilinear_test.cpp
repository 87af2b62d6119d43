/*
 * Checks velloraPreciseBilinear for 8-bit and 16-bit pixels against values worked out by hand. A
 * padded Image is filled so that its channels are linear in x and y, which bilinear interpolation
 * reproduces between pixel centres as well. The expected alpha is therefore 10 x + 60 y at the
 * position clamped to the image, and the other channels follow at fixed offsets. Further cases
 * vary stride, size and data pointer, pass NaN positions and read 16-bit values above white.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "effect/optics/precise_bilinear.h"

namespace {

using vellora::VelloraPreciseSample;
using vellora::velloraPreciseBilinear;

// A small image with padded rows, so that a reader that ignores rowbytes goes wrong.
template <typename Pixel>
struct Image {
    long width;
    long height;
    long rowPixels;  // pixels per row including the padding
    std::vector<Pixel> pixels;

    // The vector is sized from the arguments: w = 5 and h = 3 give rows of 8 pixels and 24 pixels
    // in all. Pixels that a test does not set keep the padding value.
    Image(long w, long h) : width(w), height(h), rowPixels(w + 3), pixels(static_cast<size_t>((w + 3) * h)) {
        // Padding reads as an implausible value.
        for (Pixel &p : pixels) p = Pixel{7, 7, 7, 7};
    }
    Pixel &at(long x, long y) { return pixels[static_cast<size_t>(y * rowPixels + x)]; }
    long rowbytes() const { return rowPixels * static_cast<long>(sizeof(Pixel)); }
    VelloraPreciseSample sample(double x, double y) const {
        return velloraPreciseBilinear<Pixel>(pixels.data(), width, height, rowbytes(), x, y);
    }
};

// Every channel different, so that a swapped channel shows: alpha = v, red = v + 1, ...
template <typename Pixel>
Pixel gradedPixel(int v) {
    using Channel = typename PixelTraits<Pixel>::Channel;
    // v + 3 has to fit the channel. The largest v used here is 160, so 163 still fits in 8 bits.
    return Pixel{static_cast<Channel>(v), static_cast<Channel>(v + 1), static_cast<Channel>(v + 2),
                 static_cast<Channel>(v + 3)};
}

// 5 x 3 image whose pixel (x, y) holds gradedPixel(10 x x + 60 x y).
template <typename Pixel>
Image<Pixel> gradedImage() {
    Image<Pixel> image(5, 3);
    for (long y = 0; y < 3; ++y)
        for (long x = 0; x < 5; ++x) image.at(x, y) = gradedPixel<Pixel>(static_cast<int>(10 * x + 60 * y));
    return image;
}

// Interpolation weights add up to one, so the offsets of gradedPixel survive it and alpha alone
// determines all four expected values.
void expectSample(const VelloraPreciseSample &s, double alpha) {
    EXPECT_DOUBLE_EQ(s.alpha, alpha);
    EXPECT_DOUBLE_EQ(s.red, alpha + 1);
    EXPECT_DOUBLE_EQ(s.green, alpha + 2);
    EXPECT_DOUBLE_EQ(s.blue, alpha + 3);
}

template <typename Pixel>
class PreciseBilinear : public testing::Test {};
typedef testing::Types<PF_Pixel, PF_Pixel16> PixelTypes;
TYPED_TEST_SUITE(PreciseBilinear, PixelTypes);

TYPED_TEST(PreciseBilinear, InterpolatesEachChannelAndClampsToTheEdges) {
    const Image<TypeParam> image = gradedImage<TypeParam>();
    // Inside the image, (1.25, 1.5) gives 12.5 + 90 = 102.5. Outside, the position is clamped
    // first: (0.5, 2.75) reads as (0.5, 2), which is 5 + 120 = 125.
    const struct {
        const char *name;
        double x, y, alpha;
    } cases[] = {
        {"a pixel centre", 3, 1, 90},
        {"half way along a row", 2.5, 0, 25},
        {"a quarter down a column", 1, 0.25, 25},
        {"between four pixels", 1.25, 1.5, 102.5},
        {"left of the image: column 0", -3.7, 1, 60},
        {"right of the image: the last column", 5 + 5, 1, 100},
        {"exactly on the last column", 4, 2, 160},
        {"above and below", 2.5, -8, 25},
        {"below the image: the last row", 0.5, 2.75, 125},
        {"beyond a corner", 1e9, 1e9, 160},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        expectSample(image.sample(c.x, c.y), c.alpha);
    }
}

TYPED_TEST(PreciseBilinear, ReadsRowsWithTheGivenStride) {
    // The same image stored bottom-up: the first row lies last in memory and the stride is negative.
    const Image<TypeParam> image = gradedImage<TypeParam>();
    std::vector<TypeParam> flipped(image.pixels.size());
    for (long y = 0; y < image.height; ++y)
        for (long x = 0; x < image.rowPixels; ++x)
            flipped[static_cast<size_t>((image.height - 1 - y) * image.rowPixels + x)] =
                image.pixels[static_cast<size_t>(y * image.rowPixels + x)];
    // Row 0 starts at pixel 16 of 24, and the negative stride steps back 8 pixels per row, so row
    // 2 lies at the start of the vector.
    const TypeParam *firstRow = flipped.data() + (image.height - 1) * image.rowPixels;
    const VelloraPreciseSample s =
        velloraPreciseBilinear<TypeParam>(firstRow, image.width, image.height, -image.rowbytes(), 1.25, 1.5);
    expectSample(s, 102.5);
}

TYPED_TEST(PreciseBilinear, OnePixelImageAnswersEveryPosition) {
    Image<TypeParam> image(1, 1);
    image.at(0, 0) = gradedPixel<TypeParam>(40);
    for (double x : {-2.0, 0.0, 0.3, 1.0, 17.5})
        for (double y : {-0.5, 0.0, 0.9, 3.0}) expectSample(image.sample(x, y), 40);
}

TYPED_TEST(PreciseBilinear, NoImageReadsZero) {
    const Image<TypeParam> image = gradedImage<TypeParam>();
    // One bad argument is enough for the zero answer. Position (1, 1) of the real image holds
    // alpha 70, so a zero cannot come from reading it.
    const struct {
        const TypeParam *data;
        long width, height;
    } cases[] = {{nullptr, 5, 3}, {image.pixels.data(), 0, 3}, {image.pixels.data(), 5, 0},
                 {image.pixels.data(), -1, 3}, {image.pixels.data(), 5, -2}};
    for (const auto &c : cases) {
        const VelloraPreciseSample s = velloraPreciseBilinear<TypeParam>(c.data, c.width, c.height, image.rowbytes(), 1, 1);
        EXPECT_EQ(s.alpha, 0);
        EXPECT_EQ(s.red, 0);
        EXPECT_EQ(s.green, 0);
        EXPECT_EQ(s.blue, 0);
    }
}

TYPED_TEST(PreciseBilinear, NotANumberReadsTheFirstPixelOfThatAxis) {
    const Image<TypeParam> image = gradedImage<TypeParam>();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The valid axis still counts: (nan, 2) reads column 0 of row 2. With both NaN the result is
    // pixel (0, 0), whose colours 1, 2, 3 tell it from the all-zero answer for no image.
    expectSample(image.sample(nan, 2), 120);
    expectSample(image.sample(3, nan), 30);
    expectSample(image.sample(nan, nan), 0);
}

TEST(PreciseBilinear16, WhiteStaysWhiteAndNothingIsClampedOrRounded) {
    Image<PF_Pixel16> image(2, 1);
    image.at(0, 0) = PF_Pixel16{32768, 32768, 32768, 32768};
    image.at(1, 0) = PF_Pixel16{32768, 32768, 32768, 32768};
    const VelloraPreciseSample white = image.sample(0.37, 0);
    EXPECT_EQ(white.alpha, 32768.0);
    EXPECT_EQ(white.red, 32768.0);
    EXPECT_EQ(white.green, 32768.0);
    EXPECT_EQ(white.blue, 32768.0);

    // Values above white (the type holds up to 65535) come back as they are, and fractions stay.
    image.at(1, 0) = PF_Pixel16{65535, 0, 1, 32767};
    // Equal weights give (32768 + 65535) / 2 = 49151.5 for alpha and (32768 + 1) / 2 = 16384.5 for
    // green. Clamping at 32768 would break the first, rounding both.
    const VelloraPreciseSample mixed = image.sample(0.5, 0);
    EXPECT_EQ(mixed.alpha, 49151.5);
    EXPECT_EQ(mixed.red, 16384.0);
    EXPECT_EQ(mixed.green, 16384.5);
    EXPECT_EQ(mixed.blue, 32767.5);
}

}  // namespace

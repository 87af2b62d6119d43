/*
 * Checks the in-place box blur against fixed results, against properties such as constant images
 * staying constant, and against a slow reference blur that must agree in every channel. Nearly
 * every call goes through one helper that blurs its own copy, so a test can still compare the
 * result with the untouched input. The expected numbers rest on three rules: pixels beyond an edge
 * repeat the edge pixel, each window mean is rounded down, and the rounded values feed the next
 * pass. The last test switches a setting that outlives the call, so it has to restore it.
 */
#include "effect/frost/box_blur.h"

#include <gtest/gtest.h>

#include <vector>

#include "testkit/reference_box_blur.h"
#include "effect/variant/wide_vectors.h"

namespace {

using reference::randomImage;
using reference::samePixels;

// The general template has no body, so a pixel type without a specialization below fails to
// compile instead of being blurred with the wrong channel type.
template <typename Pixel>
struct ChannelOf;
template <>
struct ChannelOf<PF_Pixel> {
    typedef unsigned char type;
};
template <>
struct ChannelOf<PF_Pixel16> {
    typedef unsigned short type;
};

// The image is taken by value because the blur overwrites the vector it is given. With sizes or a
// pass count the blur rejects, the copy comes back unchanged, which is what the tests for such
// input compare.
template <typename Pixel>
std::vector<Pixel> blurred(std::vector<Pixel> image, long width, long height, long radius, long passes = 3) {
    vellora::velloraFrostBoxBlur<Pixel, typename ChannelOf<Pixel>::type, long long>(&image, width, height,
                                                                                    radius, passes);
    return image;
}

// Alpha gets the value too, so a comparison of grey images also covers the alpha channel.
template <typename Pixel>
Pixel grey(int v) {
    Pixel p;
    p.alpha = p.red = p.green = p.blue = static_cast<decltype(p.alpha)>(v);
    return p;
}

template <typename Pixel>
std::vector<Pixel> greys(std::initializer_list<int> values) {
    std::vector<Pixel> image;
    for (int v : values) image.push_back(grey<Pixel>(v));
    return image;
}

// The first row at radius 1 goes 0 85 85 85 0, then 28 56 85 56 28, then 37 56 65 56 37; the last
// step gives (28 + 28 + 56) / 3 = 37 at the left edge. In the 3 x 3 image the row pass spreads 255
// to 85 and the column pass spreads that to 28 everywhere, after which nothing changes.
TEST(BoxBlur, KnownResultsOfThreePasses) {
    EXPECT_TRUE(samePixels(blurred(greys<PF_Pixel>({0, 0, 255, 0, 0}), 5, 1, 1),
                           greys<PF_Pixel>({37, 56, 65, 56, 37})));
    EXPECT_TRUE(samePixels(blurred(greys<PF_Pixel>({0, 0, 0, 0, 255, 0, 0, 0, 0}), 3, 3, 1),
                           std::vector<PF_Pixel>(9, grey<PF_Pixel>(28))));
    // The pair goes 21845 10922, then 18204 14563, then 16990 15776. Rounding only once at the end
    // would give other numbers.
    EXPECT_TRUE(
        samePixels(blurred(greys<PF_Pixel16>({32768, 0}), 2, 1, 1), greys<PF_Pixel16>({16990, 15776})));
    // The same numbers down a column exercise the vertical pass alone.
    EXPECT_TRUE(samePixels(blurred(greys<PF_Pixel>({0, 0, 255, 0, 0}), 1, 5, 1),
                           greys<PF_Pixel>({37, 56, 65, 56, 37})));
}

// Green holds the row of the first known result and blue is 255 throughout, while alpha and red
// change by other amounts at the same pixel. A sum that leaked between channels would disturb blue
// or green.
TEST(BoxBlur, ChannelsAreBlurredIndependently) {
    std::vector<PF_Pixel> row(5, PF_Pixel{10, 200, 0, 255});
    row[2] = PF_Pixel{255, 0, 255, 255};
    const std::vector<PF_Pixel> out = blurred(row, 5, 1, 1);
    const int greens[5] = {37, 56, 65, 56, 37};
    for (int x = 0; x < 5; ++x) {
        EXPECT_EQ(out[x].green, greens[x]) << x;
        EXPECT_EQ(out[x].blue, 255) << x;
    }
    EXPECT_TRUE(samePixels(out, reference::boxBlur(row, 5, 1, 1, 3)));
}

// Each window sums to its size times v, so dividing must give back exactly v. With 9 rows, the
// larger radii fill the column windows mostly with repeated edge pixels.
TEST(BoxBlur, ConstantImagesStayConstantAtAnyRadius) {
    // White at radius 128 makes the 8-bit window sum exactly 257 x 255 = 65535.
    for (long radius : {1L, 2L, 63L, 127L, 128L, 129L, 200L}) {
        for (long width : {1L, 7L, 64L, 130L}) {
            const long height = 9;
            for (int v : {0, 1, 254, 255}) {
                const std::vector<PF_Pixel> image(width * height, grey<PF_Pixel>(v));
                EXPECT_TRUE(samePixels(blurred(image, width, height, radius), image))
                    << "8-bit " << v << " r " << radius << " w " << width;
            }
            for (int v : {0, 1, 32767, 32768}) {
                const std::vector<PF_Pixel16> image(width * height, grey<PF_Pixel16>(v));
                EXPECT_TRUE(samePixels(blurred(image, width, height, radius), image))
                    << "16-bit " << v << " r " << radius << " w " << width;
            }
        }
    }
}

TEST(BoxBlur, SinglePixelIsUnchanged) {
    for (long radius : {1L, 100L, 200L}) {
        EXPECT_TRUE(samePixels(blurred(std::vector<PF_Pixel>{{1, 2, 254, 255}}, 1, 1, radius),
                               std::vector<PF_Pixel>{{1, 2, 254, 255}}));
        EXPECT_TRUE(samePixels(blurred(std::vector<PF_Pixel16>{{0, 3, 32767, 32768}}, 1, 1, radius),
                               std::vector<PF_Pixel16>{{0, 3, 32767, 32768}}));
    }
}

TEST(BoxBlur, RadiusIsClampedToOneThroughTwoHundred) {
    const long width = 70, height = 13;
    const std::vector<PF_Pixel> image = randomImage<PF_Pixel>(width, height, 7);
    const std::vector<PF_Pixel> atOne = blurred(image, width, height, 1);
    const std::vector<PF_Pixel> atMax = blurred(image, width, height, 200);
    EXPECT_TRUE(samePixels(atOne, reference::boxBlur(image, width, height, 1, 3)));
    EXPECT_TRUE(samePixels(atMax, reference::boxBlur(image, width, height, 200, 3)));
    // Without this difference the clamping checks below would also pass for a blur that ignored
    // its radius.
    EXPECT_FALSE(samePixels(atOne, atMax));
    for (long radius : {0L, -1L, -1000L})
        EXPECT_TRUE(samePixels(blurred(image, width, height, radius), atOne));
    for (long radius : {201L, 500L}) EXPECT_TRUE(samePixels(blurred(image, width, height, radius), atMax));

    const std::vector<PF_Pixel16> deep = randomImage<PF_Pixel16>(width, height, 8);
    EXPECT_TRUE(samePixels(blurred(deep, width, height, 0), blurred(deep, width, height, 1)));
    EXPECT_TRUE(samePixels(blurred(deep, width, height, 500), blurred(deep, width, height, 200)));
}

// In a row of two pixels a, b the first window holds r + 1 copies of a and r of b, the second r of a
// and r + 1 of b, however wide the radius.
TEST(BoxBlur, RadiusWiderThanTheImageRepeatsTheEdges) {
    const int a = 200, b = 3;
    for (long r : {1L, 5L, 128L, 129L, 200L}) {
        const long window = 2 * r + 1;
        // A single pass keeps the formula simple. At r = 1 the results are (2 x 200 + 3) / 3 = 134
        // and (200 + 2 x 3) / 3 = 68.
        const std::vector<PF_Pixel> out = blurred(greys<PF_Pixel>({a, b}), 2, 1, r, 1);
        EXPECT_EQ(out[0].red, ((r + 1) * a + r * b) / window) << r;
        EXPECT_EQ(out[1].red, (r * a + (r + 1) * b) / window) << r;
        // One column of two rows puts the same rule on the vertical pass, here with 16-bit sums.
        const std::vector<PF_Pixel16> deep = blurred(greys<PF_Pixel16>({32768, 1}), 1, 2, r, 1);
        EXPECT_EQ(deep[0].green, ((r + 1) * 32768 + r * 1) / window) << r;
        EXPECT_EQ(deep[1].green, (r * 32768 + (r + 1) * 1) / window) << r;
    }
}

// The image has 6 pixels. The first three sizes multiply to 5, 7 and 4, and the next two to 0. The
// negative pairs do multiply to 6, so comparing the product with the pixel count is not enough:
// each side has to be positive as well. An empty image and a null pointer must simply return.
TEST(BoxBlur, InconsistentSizesLeaveTheImageAlone) {
    const std::vector<PF_Pixel> image = greys<PF_Pixel>({0, 255, 0, 255, 0, 255});
    struct Case {
        long width, height;
    };
    for (const Case c :
         {Case{5, 1}, Case{7, 1}, Case{2, 2}, Case{0, 6}, Case{6, 0}, Case{-6, -1}, Case{-2, -3}}) {
        EXPECT_TRUE(samePixels(blurred(image, c.width, c.height, 1), image)) << c.width << " x " << c.height;
    }
    std::vector<PF_Pixel16> empty;
    vellora::velloraFrostBoxBlur<PF_Pixel16, unsigned short, long long>(&empty, 0, 0, 1, 3);
    EXPECT_TRUE(empty.empty());
    vellora::velloraFrostBoxBlur<PF_Pixel16, unsigned short, long long>(static_cast<std::vector<PF_Pixel16> *>(nullptr), 1, 1, 1, 3);
}

TEST(BoxBlur, PassCountIsHonoured) {
    const std::vector<PF_Pixel> image = randomImage<PF_Pixel>(9, 4, 3);
    EXPECT_TRUE(samePixels(blurred(image, 9, 4, 2, 0), image));
    for (long passes : {1L, 2L, 5L})
        EXPECT_TRUE(samePixels(blurred(image, 9, 4, 2, passes), reference::boxBlur(image, 9, 4, 2, passes)));
}

// Random images of awkward shapes against the naive blur: single rows and columns, widths around
// the 64-column tiles, and images large enough to be split over several tasks.
template <typename Pixel>
void expectMatchesReference(unsigned seed) {
    struct Shape {
        long width, height;
    };
    const Shape shapes[] = {{1, 23}, {23, 1}, {63, 5}, {64, 6}, {65, 4}, {129, 3}, {3, 129}, {400, 420}};
    for (const Shape s : shapes) {
        // The seed moves on with each shape, so no two shapes share a random sequence, and a
        // failure can be repeated from the starting seed.
        const std::vector<Pixel> image = randomImage<Pixel>(s.width, s.height, seed++);
        const bool large = s.width * s.height > 100000;
        for (long radius : {1L, 2L, 31L, 127L, 128L, 129L, 200L}) {
            if (large && radius > 31) continue;  // the naive reference is O(radius) per pixel
            EXPECT_TRUE(samePixels(blurred(image, s.width, s.height, radius),
                                   reference::boxBlur(image, s.width, s.height, radius, 3)))
                << s.width << " x " << s.height << " r " << radius;
        }
    }
}

TEST(BoxBlur, MatchesNaiveBlurOn8BitImages) { expectMatchesReference<PF_Pixel>(100); }

TEST(BoxBlur, MatchesNaiveBlurOn16BitImages) { expectMatchesReference<PF_Pixel16>(200); }

// The same with the copies for wide vector lanes switched off (the processor may have them).
TEST(BoxBlur, BaselineVectorCodeMatchesNaiveBlur) {
    // The destructor also runs when the ASSERT below leaves the test early, so later tests in the
    // same process may use the wide code again.
    struct Baseline {
        Baseline() { vellora::velloraAllowWideVectors(false); }
        ~Baseline() { vellora::velloraAllowWideVectors(true); }
    } baseline;
    // If the switch had no effect, the comparisons below would merely repeat the two tests above.
    ASSERT_FALSE(vellora::velloraWideVectors());
    expectMatchesReference<PF_Pixel>(300);
    expectMatchesReference<PF_Pixel16>(400);
}

}  // namespace

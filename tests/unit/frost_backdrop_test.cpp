/*
 * Checks how the blurred backdrop behind the glass is cut out of a layer: how far it reaches
 * beyond the glass box, how it is clipped to the layer, and which pixels it holds. The margin is a
 * sum of terms from the glass controls, rounded up, plus three times the blur radius. The box
 * grown by that margin and clipped is copied row by row and then blurred in three passes. Small
 * builders supply layers, controls and glass boxes, so each table row can state its expected
 * rectangle in plain numbers.
 */
#include "effect/frost/frost_backdrop.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "effect/frost/frost_margin.h"
#include "testkit/reference_box_blur.h"

namespace {

using vellora::FrostROI;
using vellora::GlassInfo;
using vellora::VelloraMaskField;

// A layer world over its own pixels; rows are padded so that a copy that ignores rowbytes shows.
template <typename T>
struct Layer {
    // A blank layer, for tests that look only at where the backdrop lies.
    Layer(long width, long height) : stride(width), pixels(static_cast<size_t>(width * height)) {
        describe(width, height);
    }

    // The pixel initializer reads stride, which works because stride is declared before pixels;
    // swapping the two members would make it read an unset value.
    Layer(long width, long height, unsigned seed, long padding = 3)
        : stride(width + padding), pixels(reference::randomImage<T>(stride, height, seed)) {
        describe(width, height);
    }

    void describe(long width, long height) {
        // The layer record points into this object's own vector. A copied Layer would still point
        // at the pixels of the one it was copied from.
        def.data = reinterpret_cast<PF_PixelPtr>(pixels.data());
        def.rowbytes = static_cast<A_long>(stride * sizeof(T));
        def.width = static_cast<A_long>(width);
        def.height = static_cast<A_long>(height);
    }
    const T &at(long x, long y) const { return pixels[y * stride + x]; }

    long stride;
    std::vector<T> pixels;
    PF_LayerDef def{};
};

GlassInfo settings(double refraction, double depth, double dispersion, double splay) {
    GlassInfo info{};
    info.refraction = refraction;
    info.depth = depth;
    info.dispersion = dispersion;
    info.splay = splay;
    return info;
}

const GlassInfo kDefaults = settings(80, 72, 35, 56);
// With every control at zero the sum is still 4, so the margin is 4 + 3 x radius: 7 at radius 1,
// 13 at radius 3 and 46 at radius 14.
const GlassInfo kStill = settings(0, 0, 0, 0);

// The maximum edges are inclusive, so a box from 100 to 110 is 11 pixels wide. The smallest extent
// is passed separately and is not derived from the box, which lets the rectangle tests keep the
// margins of the 200-pixel cases.
VelloraMaskField glassBox(long minX, long minY, long maxX, long maxY, double minExtent = 200) {
    VelloraMaskField field;
    field.minX = minX;
    field.minY = minY;
    field.maxX = maxX;
    field.maxY = maxY;
    field.minExtent = minExtent;
    return field;
}

// The radius is first limited to 1 through 200, as the backdrop code is expected to do, and only
// then enters the margin. The box itself stays at zero because only its smallest extent varies
// here.
int marginFor(const GlassInfo &info, double minExtent, int radius) {
    return vellora::frostMargin(glassBox(0, 0, 0, 0, minExtent), info, vellora::frostBlurRadius(radius));
}

// Three blur passes each reach one radius further, hence 3 x radius. The sum is rounded up before
// that is added: 8.5 becomes 9, and with radius 2 the margin is 9 + 6 = 15.
TEST(FrostBackdrop, MarginCoversRefractionDispersionSplayAndBlur) {
    struct Case {
        GlassInfo info;
        double minExtent;
        int radius;
        int margin;
    };
    const Case cases[] = {
        {kDefaults, 200, 14, 184},               // sum 141.814 -> 142, plus 3 x 14
        {kStill, 200, 1, 7},                     // sum 4
        {kStill, 200, 0, 7},                     // radius 0 acts as 1
        {kStill, 200, -3, 7},                    // so does a negative one
        {kStill, 200, 250, 604},                 // 250 acts as 200
        {settings(10, 31, 0, 0), 200, 1, 16},    // half-way smoothstep: sum 12.0958
        {settings(10, -5, 0, 100), 100, 1, 18},  // depth below 2 gives s = 0; sum 14.304
        {settings(10, -5, 0, 250), 100, 1, 18},  // splay beyond 100 counts as 100
        {settings(10, -5, 0, -40), 100, 1, 13},  // negative splay counts as 0; sum 9.884
        {settings(0, 0, 10, 0), 200, 2, 15},     // dispersion alone: sum 8.5
    };
    for (const Case &c : cases) {
        EXPECT_EQ(marginFor(c.info, c.minExtent, c.radius), c.margin)
            << "refraction " << c.info.refraction << " depth " << c.info.depth << " splay " << c.info.splay
            << " radius " << c.radius;
    }
}

TEST(FrostBackdrop, RectangleIsTheGlassBoxGrownByTheMarginWithinTheLayer) {
    struct Case {
        const char *what;
        long layerWidth, layerHeight;
        VelloraMaskField field;
        GlassInfo info;
        int radius;
        int32_t left, top, width, height;
    };
    // In the first row the margin is 184, so the columns run from 800 - 184 = 616 to 1100 + 184 =
    // 1284, which is 669 counting both ends. In the bottom-right row the margin is 7: columns
    // start at 273 and stop at the layer's last column, 299, leaving 27.
    const Case cases[] = {
        {"inside", 1920, 1080, glassBox(800, 400, 1100, 700), kDefaults, 14, 616, 216, 669, 669},
        {"top-left corner", 300, 200, glassBox(0, 0, 40, 20), kStill, 1, 0, 0, 48, 28},
        {"bottom-right corner", 300, 200, glassBox(280, 190, 299, 199), kStill, 1, 273, 183, 27, 17},
        {"margin beyond every edge", 50, 40, glassBox(10, 10, 20, 20), kDefaults, 14, 0, 0, 50, 40},
        {"radius 0 as 1", 300, 200, glassBox(100, 50, 110, 60), kStill, 0, 93, 43, 25, 25},
        {"radius 250 as 200", 1500, 1300, glassBox(700, 650, 710, 660), kStill, 250, 96, 46, 1219, 1219},
    };
    for (const Case &c : cases) {
        Layer<PF_Pixel> layer(c.layerWidth, c.layerHeight);
        FrostROI<PF_Pixel> roi;
        vellora::buildBoxBlurROI<PF_Pixel, unsigned char>(&layer.def, c.field, c.info, c.radius, &roi);
        EXPECT_EQ(roi.left, c.left) << c.what;
        EXPECT_EQ(roi.top, c.top) << c.what;
        EXPECT_EQ(roi.width, c.width) << c.what;
        EXPECT_EQ(roi.height, c.height) << c.what;
        // The pixels are packed without row padding, so their count must be exactly width x
        // height.
        EXPECT_EQ(roi.pixels.size(), static_cast<size_t>(c.width) * static_cast<size_t>(c.height)) << c.what;
    }
}

// Controls far outside their ranges, as a project or a script may hold them: a margin beyond every
// edge gives the whole layer, one that turns the rectangle inside out gives no backdrop.
TEST(FrostBackdrop, ControlsFarOutsideTheirRangesGiveTheWholeLayerOrNoBackdrop) {
    const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        GlassInfo info;
        bool wholeLayer;
    };
    // A margin that is not a number counts as too large rather than too small, so the NaN rows
    // expect the whole layer. Infinite refraction with minus infinite dispersion falls in the same
    // group.
    const Case cases[] = {
        {settings(1e300, 72, 35, 56), true},  {settings(inf, 72, 35, 56), true},
        {settings(nan, 72, 35, 56), true},    {settings(80, 72, 1e12, 56), true},
        {settings(80, nan, 35, 56), true},    {settings(-1e300, 72, 35, 56), false},
        {settings(80, 72, -inf, 56), false},  {settings(inf, 72, -inf, 56), true},
    };
    for (const Case &c : cases) {
        Layer<PF_Pixel> layer(60, 40);
        FrostROI<PF_Pixel> roi;
        vellora::buildBoxBlurROI<PF_Pixel, unsigned char>(&layer.def, glassBox(20, 10, 30, 20), c.info, 3, &roi);
        SCOPED_TRACE(testing::Message() << "refraction " << c.info.refraction << " dispersion " << c.info.dispersion
                                        << " splay " << c.info.splay);
        if (c.wholeLayer) {
            EXPECT_EQ(roi.left, 0);
            EXPECT_EQ(roi.top, 0);
            EXPECT_EQ(roi.width, 60);
            EXPECT_EQ(roi.height, 40);
            EXPECT_EQ(roi.pixels.size(), 60u * 40u);
        } else {
            // Only the missing pixels are checked; the rectangle's numbers are left open when
            // there is no backdrop.
            EXPECT_TRUE(roi.pixels.empty());
        }
    }
}

TEST(FrostBackdrop, MissingOrEmptyInputLeavesTheRecordAlone) {
    Layer<PF_Pixel16> layer(20, 10, 2);
    // These copies share the pixel memory of layer and differ from it in one field each, so each
    // case has a single reason to be refused.
    PF_LayerDef noData = layer.def, noColumns = layer.def, noRows = layer.def;
    noData.data = nullptr;
    noColumns.width = 0;
    noRows.height = 0;
    for (PF_LayerDef *input : {static_cast<PF_LayerDef *>(nullptr), &noData, &noColumns, &noRows}) {
        FrostROI<PF_Pixel16> roi;
        // The record starts with values that no successful call would leave here, such as a
        // negative left edge, so even a partial write or a clearing of the pixels would show.
        roi.left = -7;
        roi.top = 9;
        roi.width = 3;
        roi.height = 4;
        roi.pixels.assign(5, PF_Pixel16{1, 2, 3, 4});
        vellora::buildBoxBlurROI<PF_Pixel16, unsigned short>(input, glassBox(2, 2, 5, 5), kDefaults, 3, &roi);
        EXPECT_EQ(roi.left, -7);
        EXPECT_EQ(roi.top, 9);
        EXPECT_EQ(roi.width, 3);
        EXPECT_EQ(roi.height, 4);
        EXPECT_TRUE(reference::samePixels(roi.pixels, std::vector<PF_Pixel16>(5, PF_Pixel16{1, 2, 3, 4})));
    }
    // A null record with valid input must return without writing anything.
    vellora::buildBoxBlurROI<PF_Pixel16, unsigned short>(&layer.def, glassBox(2, 2, 5, 5), kDefaults, 3,
                                                         nullptr);
}

// The backdrop is the rectangle of the input, copied through rowbytes and blurred three times.
template <typename T, typename C>
void expectCopiedAndBlurred(unsigned seed) {
    struct Case {
        VelloraMaskField field;
        int radius;
    };
    // With 140 x 90 pixels and margin 13, the second box would span columns -8 to 73 and rows 17
    // to 93, and is cut to 0 to 73 and 17 to 89. The third has margin 46.
    const Case cases[] = {
        {glassBox(60, 40, 90, 70), 1},    // margin 7: wholly inside the layer
        {glassBox(5, 30, 60, 80), 3},     // margin 13: clipped on the left and at the bottom
        {glassBox(100, 2, 139, 20), 14},  // clipped at the top and on the right
    };
    const Layer<T> layer(140, 90, seed);
    for (const Case &c : cases) {
        FrostROI<T> roi;
        // The function takes a pointer to a layer record that is not const, while layer is const,
        // so it gets a copy of the record.
        PF_LayerDef input = layer.def;
        vellora::buildBoxBlurROI<T, C>(&input, c.field, kStill, c.radius, &roi);
        // An empty backdrop would equal the empty copy built below and pass without testing
        // anything.
        ASSERT_GE(roi.width, 1);
        ASSERT_GE(roi.height, 1);
        // The expected result is cut out first and blurred afterwards. Near a cut edge the blur
        // therefore repeats the rectangle's own border pixels, even where the layer has more
        // pixels beyond it. Reading through the layer's stride skips the 3 padding pixels of each
        // row.
        std::vector<T> copy;
        for (long y = 0; y < roi.height; ++y)
            for (long x = 0; x < roi.width; ++x) copy.push_back(layer.at(roi.left + x, roi.top + y));
        EXPECT_TRUE(
            reference::samePixels(roi.pixels, reference::boxBlur(copy, roi.width, roi.height, c.radius, 3)))
            << "radius " << c.radius << " at " << roi.left << ", " << roi.top;
    }
}

TEST(FrostBackdrop, PixelsAreTheBlurredRectangleOf8BitInput) {
    expectCopiedAndBlurred<PF_Pixel, unsigned char>(3);
}

TEST(FrostBackdrop, PixelsAreTheBlurredRectangleOf16BitInput) {
    expectCopiedAndBlurred<PF_Pixel16, unsigned short>(4);
}

}  // namespace

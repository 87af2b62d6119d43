// Whole frames through render8 / render16 compared with the plain per-pixel evaluation, and what the
// driver must leave alone.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "tests/unit/glass_kernel_reference.h"
#include "testkit/render_test_scene.h"
#include "effect/variant/wide_vectors.h"

namespace {

using namespace render_test;

// A mask outline as a recipe: coverage is called with width and height, and its result goes to
// fieldFromCoverage together with segmentCount. That count is passed separately because it selects
// how the glass bends, which the coverage values do not tell.
struct ShapeCase {
    const char *name;
    int width, height;
    long segmentCount;
    std::function<std::vector<double>(int, int)> coverage;
};

// Only the triangle has three segments, so it is the one shape here that takes the position vector
// path; the others bend along the axes.
const ShapeCase kShapes[] = {
    {"rounded rectangle", 72, 52, 4,
     [](int w, int h) { return roundedRectCoverage(w, h, 35.3, 25.6, 24, 15, 6); }},
    {"turned rounded rectangle", 72, 60, 4,
     [](int w, int h) { return roundedRectCoverage(w, h, 36, 30, 26, 12, 5, 0.52); }},
    {"ellipse", 64, 64, 4, [](int w, int h) { return ellipseCoverage(w, h, 31.5, 30.2, 22, 14, -0.3); }},
    {"triangle", 64, 56, 3,
     [](int w, int h) { return triangleCoverage(w, h, 8.2, 48.5, 55.1, 44.3, 30.4, 5.6); }},
    {"corner shape", 48, 40, 4, [](int w, int h) { return roundedRectCoverage(w, h, 8, 6, 14, 11, 4); }},
    {"far corner shape", 48, 40, 4, [](int w, int h) { return ellipseCoverage(w, h, 44, 36, 12, 9); }},
};

// A change applied to a fresh defaultGlassInfo(). Fields that apply does not touch keep their
// defaults, and nothing carries over from one case to the next.
struct SettingsCase {
    const char *name;
    std::function<void(GlassInfo &)> apply;
};

const SettingsCase kSettings[] = {
    {"defaults", [](GlassInfo &) {}},
    {"frost off", [](GlassInfo &i) { i.frost = 0; }},
    {"grain", [](GlassInfo &i) {
         i.noiseAmount = 65;
         i.noiseEnabled = true;
     }},
    {"edge focus 100", [](GlassInfo &i) { i.edgeFocus = 100; }},
    {"edge focus 0.5 no frost", [](GlassInfo &i) {
         i.edgeFocus = 0.5;
         i.frost = 0;
     }},
    {"refraction 0", [](GlassInfo &i) { i.refraction = 0; }},
    {"dispersion 0 depth 0", [](GlassInfo &i) {
         i.dispersion = 0;
         i.depth = 0;
     }},
    {"all at 100", [](GlassInfo &i) {
         i.refraction = i.depth = i.dispersion = i.intensity = i.strokeWidth = i.splay = 100;
         i.frost = 100;
         i.colorOpacity = i.noiseAmount = i.edgeFocus = 100;
         i.noiseEnabled = true;
         i.angle = 180;
         i.lightLengthLow = 0.25;
         i.lightLengthHigh = 0.52;
         i.glassColor = PF_Pixel{0, 10, 250, 90};
     }},
    {"beyond the sliders", [](GlassInfo &i) {
         // The driver and the reference must agree on out-of-range input too. For the per-frame
         // values, a depth below 2 gives ramp 0 and a frost of 0.3 still gives radius 1.
         i.refraction = 400;
         i.depth = -20;
         i.dispersion = 300;
         i.splay = 250;
         i.colorOpacity = -40;
         i.strokeWidth = 180;
         i.angle = 1000;
         i.frost = 0.3;
     }},
    {"light length 0", [](GlassInfo &i) {
         // Both bounds are equal, so no span is left between low and high.
         i.lightLengthLow = i.lightLengthHigh = 2.0;
         i.angle = 90;
     }},
};

// Empty on purpose: the fixture only carries the pixel type, so each typed test below runs once
// for 8-bit and once for 16-bit pixels. The type list has to be registered before the first
// TYPED_TEST.
template <typename Pixel>
class RenderScene : public ::testing::Test {};
typedef ::testing::Types<PF_Pixel, PF_Pixel16> PixelTypes;
TYPED_TEST_SUITE(RenderScene, PixelTypes);

TYPED_TEST(RenderScene, FramesEqualThePerPixelEvaluation) {
    using Pixel = TypeParam;
    for (const ShapeCase &shape : kShapes) {
        const auto input = gradientWorld<Pixel>(shape.width, shape.height);
        const VelloraMaskField field =
            fieldFromCoverage(shape.coverage(shape.width, shape.height), shape.width, shape.height, shape.segmentCount);
        // A field without any distance inside the shape would make the comparison below say
        // little, so the test stops here instead of going on.
        ASSERT_GT(field.maxDistance, 0) << shape.name;
        for (const SettingsCase &settings : kSettings) {
            GlassInfo info = defaultGlassInfo();
            settings.apply(info);
            // Both frames come from the same input, settings and field, and the pixels must match
            // exactly. With 6 shapes and 10 settings that makes 60 frames per pixel type; a
            // mismatch reports its first position and the loop goes on.
            const auto got = renderFrame(input, info, field);
            const auto want = referenceRender(input.def(), input, info, field);
            const auto diff = diffWorlds(got, want);
            EXPECT_EQ(diff.count, 0) << shape.name << " / " << settings.name << ": first at " << diff.x << ","
                                     << diff.y;
        }
    }
}

// The kernel's and the blur's copies for wide vector lanes draw what the baseline copies draw.
TYPED_TEST(RenderScene, WideVectorCodeDrawsTheBaselinePixels) {
    using Pixel = TypeParam;
    // Without wide lanes both renders would run the baseline code and the comparison would prove
    // nothing.
    if (!vellora::velloraWideVectors()) GTEST_SKIP() << "no wide vector lanes on this processor";
    // Switches wide vectors off for one scope. The destructor allows them again even when the
    // ASSERT in that scope returns early, so later tests do not inherit the baseline setting. It
    // can set true without saving the old state because the check above found wide vectors in use.
    struct Baseline {
        Baseline() { vellora::velloraAllowWideVectors(false); }
        ~Baseline() { vellora::velloraAllowWideVectors(true); }
    };
    for (const ShapeCase &shape : kShapes) {
        const auto input = gradientWorld<Pixel>(shape.width, shape.height);
        const VelloraMaskField field =
            fieldFromCoverage(shape.coverage(shape.width, shape.height), shape.width, shape.height, shape.segmentCount);
        for (const SettingsCase &settings : kSettings) {
            GlassInfo info = defaultGlassInfo();
            settings.apply(info);
            const auto wide = renderFrame(input, info, field);
            // Declared outside the block so that the frame outlives the Baseline scope; the 1 x 1
            // size is replaced by the assignment.
            TestWorld<Pixel> narrow(1, 1);
            {
                Baseline baseline;
                // Confirms that the switch took effect; otherwise the wide code would be compared
                // with itself.
                ASSERT_FALSE(vellora::velloraWideVectors());
                narrow = renderFrame(input, info, field);
            }
            const auto diff = diffWorlds(wide, narrow);
            EXPECT_EQ(diff.count, 0) << shape.name << " / " << settings.name << ": first at " << diff.x << ","
                                     << diff.y;
        }
    }
}

// The glass really changes the picture in these scenes, so the comparison above is not one of two
// untouched copies.
TYPED_TEST(RenderScene, GlassChangesTheRegion) {
    using Pixel = TypeParam;
    const ShapeCase &shape = kShapes[0];
    const auto input = gradientWorld<Pixel>(shape.width, shape.height);
    const VelloraMaskField field =
        fieldFromCoverage(shape.coverage(shape.width, shape.height), shape.width, shape.height, shape.segmentCount);
    const auto got = renderFrame(input, defaultGlassInfo(), field);
    // The world has 72 x 52 = 3744 pixels, and more than 600 of them must differ from the input.
    EXPECT_GT(diffWorlds(got, input).count, 600);
}

// The output starts as something other than the input: the region is redrawn (glass or input
// pixels), everything outside it keeps what it held.
TYPED_TEST(RenderScene, OnlyTheGrownBoundingBoxIsWritten) {
    using Pixel = TypeParam;
    // An unchanged marker is taken to mean that the pixel was not written. This works only while
    // neither the gradient nor the drawn glass yields exactly this pixel inside the region;
    // otherwise insideKept would count it.
    const Pixel marker{1, 2, 3, 4};
    for (const ShapeCase &shape : kShapes) {
        const auto input = gradientWorld<Pixel>(shape.width, shape.height);
        const auto before = solidWorld<Pixel>(shape.width, shape.height, marker);
        const VelloraMaskField field =
            fieldFromCoverage(shape.coverage(shape.width, shape.height), shape.width, shape.height, shape.segmentCount);
        GlassInfo info = defaultGlassInfo();
        const auto got = renderOver(input, before, info, field);
        // The expected region, worked out here independently of the driver: the box grown by 2 on
        // each side and cut to the output, with both ends inclusive. A box from 10 to 30 in a 72
        // wide world gives columns 8 to 32.
        const long x0 = std::max(field.minX - 2, 0L), x1 = std::min(field.maxX + 2, long(shape.width) - 1);
        const long y0 = std::max(field.minY - 2, 0L), y1 = std::min(field.maxY + 2, long(shape.height) - 1);
        long outsideWritten = 0, insideKept = 0;
        for (int y = 0; y < shape.height; ++y) {
            for (int x = 0; x < shape.width; ++x) {
                const bool inRegion = x >= x0 && x <= x1 && y >= y0 && y <= y1;
                const bool kept = samePixel(got.at(x, y), marker);
                if (!inRegion && !kept) ++outsideWritten;
                if (inRegion && kept) ++insideKept;
                const bool glass = vellora::velloraCoverageAt(field, x, y) > 0.001;
                // Region pixels with coverage of at most 0.001 are no glass, yet they are written:
                // they must hold the input pixel and not the marker.
                if (inRegion && !glass) {
                    EXPECT_TRUE(samePixel(got.at(x, y), input.at(x, y))) << x << "," << y;
                }
            }
        }
        EXPECT_EQ(outsideWritten, 0) << shape.name;
        EXPECT_EQ(insideKept, 0) << shape.name;
    }
}

// Replaces only the bounding box. The coverage still describes the centred shape, so box and
// coverage may disagree, which lets a test move the region on its own.
VelloraMaskField fieldWithBox(int w, int h, long minX, long minY, long maxX, long maxY) {
    VelloraMaskField f = fieldFromCoverage(roundedRectCoverage(w, h, w / 2.0, h / 2.0, 8, 6, 2), w, h, 4);
    f.minX = minX;
    f.minY = minY;
    f.maxX = maxX;
    f.maxY = maxY;
    return f;
}

TYPED_TEST(RenderScene, RegionWithoutRowsDrawsNothing) {
    using Pixel = TypeParam;
    const auto input = gradientWorld<Pixel>(40, 30);
    const auto before = solidWorld<Pixel>(40, 30, Pixel{9, 9, 9, 9});
    // A bounding box entirely below the output.
    const VelloraMaskField field = fieldWithBox(40, 30, 5, 33, 20, 40);
    // Grown by 2, the box would start at row 31, past the last row 29, so the range of rows is
    // empty and the output keeps every pixel it held.
    const auto got = renderOver(input, before, defaultGlassInfo(), field);
    EXPECT_EQ(diffWorlds(got, before).count, 0);
}

TYPED_TEST(RenderScene, FieldWithoutCoverageGivesTheInputPixels) {
    using Pixel = TypeParam;
    const auto input = gradientWorld<Pixel>(40, 30);
    const auto before = solidWorld<Pixel>(40, 30, Pixel{9, 9, 9, 9});
    VelloraMaskField field = fieldWithBox(40, 30, 10, 8, 29, 21);
    // The box stays, so the region is still walked, but with no coverage its pixels count as
    // outside the glass.
    field.coverage.clear();
    const auto got = renderOver(input, before, defaultGlassInfo(), field);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            // The box 10..29 by 8..21 grown by 2 gives columns 8 to 31 and rows 6 to 23; the edges
            // of the 40 x 30 output cut nothing off.
            const bool inRegion = x >= 8 && x <= 31 && y >= 6 && y <= 23;
            EXPECT_TRUE(samePixel(got.at(x, y), inRegion ? input.at(x, y) : before.at(x, y))) << x << "," << y;
        }
}

// Edge Focus picks the kernel variant: 0, negative and NaN run the plain one, any positive value the
// focused one, which weakens the refraction deep inside.
TYPED_TEST(RenderScene, EdgeFocusSelectsTheVariant) {
    using Pixel = TypeParam;
    const int w = 96, h = 80;
    const auto input = gradientWorld<Pixel>(w, h);
    const VelloraMaskField field = fieldFromCoverage(roundedRectCoverage(w, h, 47.5, 39.5, 40, 32, 10), w, h, 4);
    GlassInfo info = defaultGlassInfo();
    info.frost = 0;
    // Drawn with the default edgeFocus, this frame is the yardstick for the values that must count
    // as off and for those that must change the picture.
    const auto plain = renderFrame(input, info, field);
    for (double off : {-3.0, std::numeric_limits<double>::quiet_NaN()}) {
        info.edgeFocus = off;
        EXPECT_EQ(diffWorlds(renderFrame(input, info, field), plain).count, 0) << off;
    }
    for (double on : {1.0, 100.0}) {
        info.edgeFocus = on;
        // Two checks are needed: differing from plain shows that the focused variant ran at all,
        // and matching the reference shows that it drew the right pixels.
        const auto focused = renderFrame(input, info, field);
        EXPECT_GT(diffWorlds(focused, plain).count, 0) << on;
        EXPECT_EQ(diffWorlds(focused, referenceRender(input.def(), input, info, field)).count, 0) << on;
    }
}

// A triangle mask bends along its position vector, any other along the axes.
TYPED_TEST(RenderScene, ThreeSegmentShapesFollowThePositionVector) {
    using Pixel = TypeParam;
    const int w = 64, h = 56;
    const auto input = gradientWorld<Pixel>(w, h);
    const auto cov = triangleCoverage(w, h, 8.2, 48.5, 55.1, 44.3, 30.4, 5.6);
    GlassInfo info = defaultGlassInfo();
    info.frost = 0;
    // Both fields share one coverage and differ only in the segment count, so any difference
    // between the two frames comes from the choice of bending direction and not from the outline.
    const VelloraMaskField three = fieldFromCoverage(cov, w, h, 3);
    const VelloraMaskField four = fieldFromCoverage(cov, w, h, 4);
    const auto a = renderFrame(input, info, three);
    const auto b = renderFrame(input, info, four);
    EXPECT_GT(diffWorlds(a, b).count, 100);
    EXPECT_EQ(diffWorlds(a, referenceRender(input.def(), input, info, three)).count, 0);
    EXPECT_EQ(diffWorlds(b, referenceRender(input.def(), input, info, four)).count, 0);
}

}  // namespace

// How the headless host's scan conversion lands in a world: coverage multiplied into alpha at the
// world's own scale, colour and everything outside the rectangle untouched.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "headless/raster/scan_conversion.h"
#include "headless/world.h"
#include "scan_reference.h"

namespace {

using headless::MaskDrawing;
using headless::maskWorldWithOutline;
using headless::World;

// Widens both depths to one unsigned type so a single expectation can serve either. The scales
// still differ: full alpha reads 255 in an 8-bit world and 32768 in a 16-bit one.
unsigned alphaAt(const World &w, A_long x, A_long y) { return w.deep() ? w.pixel16(x, y).alpha : w.pixel8(x, y).alpha; }

// The half-plane x <= edge, far larger than any world here.
headless::MaskOutline leftOf(double edge) {
    // The top and bottom sides lie at -100 and 100, so rows between them see only the vertical
    // edge and share one coverage pattern. With edge 10.25, columns 0 to 9 are covered whole,
    // column 10 by 0.25 and column 11 not at all.
    return scan_reference::outlineOf({{-100, -100}, {edge, -100}, {edge, 100}, {-100, 100}});
}

void fillWhite(World &w) {
    // Full scale at 16 bits is 32768, not 65535. Starting from full alpha makes the result equal
    // the rounded coverage itself.
    const A_u_short white = w.deep() ? 32768 : 255;
    w.fill(white, white, white, white);
}

TEST(ScanConversionWorld, AnOpaqueWhiteWorldGetsRoundedCoverageAtItsDepth) {
    struct Case {
        double fraction;
        unsigned alpha8, alpha16;
    };
    // round(255 f) and round(32768 f); halves round up.
    const Case cases[] = {{0.5, 128, 16384}, {1.0 / 3.0, 85, 10923}, {0.25, 64, 8192}, {0.75, 191, 24576},
                          {0.002, 1, 66}, {0.001, 0, 33}};
    for (bool deep : {false, true}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::to_string(c.fraction) + (deep ? " 16-bit" : " 8-bit"));
            // Each case needs a fresh world: drawing multiplies into the alpha already there, so a
            // reused world would carry the previous case's coverage.
            World w(16, 5, deep);
            fillWhite(w);
            const PF_Rect box{0, 0, 16, 5};
            ASSERT_EQ(maskWorldWithOutline(leftOf(10.0 + c.fraction), 0, 0, MaskDrawing(), &w.layer(), &box), PF_Err_NONE);
            const unsigned white = deep ? 32768 : 255;
            for (A_long y = 0; y < 5; ++y) {
                for (A_long x = 0; x < 16; ++x) {
                    // The edge lies in column 10, so that column alone shows rounding. For 0.002
                    // the 8-bit value is 0.51, which becomes 1, while 0.001 gives 0.255 and
                    // becomes 0; at 16 bits the same two stay apart from zero as 66 and 33.
                    const unsigned want = x < 10 ? white : (x == 10 ? (deep ? c.alpha16 : c.alpha8) : 0);
                    ASSERT_EQ(alphaAt(w, x, y), want) << x << "," << y;
                    // Colour must stay at full scale even where alpha drops to 0, since coverage
                    // is not multiplied into the colour channels.
                    const unsigned red = deep ? w.pixel16(x, y).red : w.pixel8(x, y).red;
                    ASSERT_EQ(red, white);
                }
            }
            EXPECT_TRUE(w.guardsIntact());
        }
    }
}

TEST(ScanConversionWorld, ExistingAlphaIsMultipliedByTheCoverage) {
    struct Case {
        bool deep;
        A_u_short alpha;
        double fraction;
        unsigned want;
    };
    // Coverage is first rounded to the world's scale, then multiplied by the old alpha, divided by
    // full scale and rounded again. A fraction of 1.0 puts the edge exactly at 11, so column 10 is
    // full and must return its alpha unchanged.
    const Case cases[] = {
        {false, 128, 0.5, 64},     // 128 * 128 / 255 = 64.25
        {false, 200, 0.75, 150},   // 200 * 191 / 255 = 149.8
        {false, 255, 1.0, 255},
        {true, 20000, 0.25, 5000},  // 20000 * 8192 / 32768
        {true, 32768, 0.5, 16384},
        {true, 1000, 1.0, 1000},
    };
    for (const Case &c : cases) {
        World w(12, 2, c.deep);
        // Alpha comes first in the argument list; the three small colour values differ from it.
        w.fill(c.alpha, 7, 8, 9);
        const PF_Rect box{0, 0, 12, 2};
        ASSERT_EQ(maskWorldWithOutline(leftOf(10.0 + c.fraction), 0, 0, MaskDrawing(), &w.layer(), &box), PF_Err_NONE);
        EXPECT_EQ(alphaAt(w, 10, 1), c.want) << c.alpha << " x " << c.fraction;
        EXPECT_EQ(alphaAt(w, 9, 0), c.alpha);
        EXPECT_EQ(alphaAt(w, 11, 0), 0u);
    }
}

TEST(ScanConversionWorld, NothingOutsideTheRectangleOrBesideAlphaChanges) {
    const headless::MaskOutline disc = headless::circleOutline(9.3, 8.1, 12.0);
    // In order: a box within the world, one overhanging it on all four sides, an empty one whose
    // left equals its right, and one running past the right side. With the empty box no pixel
    // counts as inside, so the whole world must stay as it was.
    const PF_Rect boxes[] = {{3, 2, 11, 9}, {-5, -7, 40, 30}, {4, 4, 4, 9}, {15, 1, 40, 3}};
    for (bool deep : {false, true}) {
        for (const PF_Rect &box : boxes) {
            for (PF_Quality quality : {PF_Quality_HI, PF_Quality_LO}) {
                SCOPED_TRACE(std::to_string(box.left) + "," + std::to_string(box.top) + (deep ? " 16-bit" : " 8-bit"));
                // The second world gets the same pattern and is never drawn to, so it serves as
                // the record of every pixel's starting value.
                World w(17, 13, deep), before(17, 13, deep);
                w.fillPattern(5);
                before.fillPattern(5);
                MaskDrawing how;
                how.quality = quality;
                ASSERT_EQ(maskWorldWithOutline(disc, 0, 0, how, &w.layer(), &box), PF_Err_NONE);
                EXPECT_TRUE(w.guardsIntact());
                // Coverage is taken over the whole world, not the box, so y * 17 + x indexes it
                // directly. This relies on a pixel's coverage being the same whichever box is
                // asked for.
                const std::vector<double> coverage = headless::outlineCoverage(disc, PF_Rect{0, 0, 17, 13}, quality);
                for (A_long y = 0; y < 13; ++y) {
                    for (A_long x = 0; x < 17; ++x) {
                        const bool inside = x >= box.left && x < box.right && y >= box.top && y < box.bottom;
                        if (deep) {
                            const PF_Pixel16 &p = w.pixel16(x, y), &q = before.pixel16(x, y);
                            ASSERT_TRUE(p.red == q.red && p.green == q.green && p.blue == q.blue);
                            if (!inside) {
                                ASSERT_EQ(p.alpha, q.alpha) << x << "," << y;
                            }
                        } else {
                            const PF_Pixel &p = w.pixel8(x, y), &q = before.pixel8(x, y);
                            ASSERT_TRUE(p.red == q.red && p.green == q.green && p.blue == q.blue);
                            if (!inside) {
                                ASSERT_EQ(p.alpha, q.alpha) << x << "," << y;
                            }
                        }
                        // Fully covered pixels keep their alpha, uncovered ones lose it.
                        const double c = coverage[std::size_t(y * 17 + x)];
                        // The comparisons with 1.0 and 0.0 are exact on purpose: partly covered
                        // pixels get no alpha check in this test.
                        if (inside && c == 1.0) {
                            ASSERT_EQ(alphaAt(w, x, y), alphaAt(before, x, y));
                        }
                        if (inside && c == 0.0) {
                            ASSERT_EQ(alphaAt(w, x, y), 0u);
                        }
                    }
                }
            }
        }
    }
}

TEST(ScanConversionWorld, DraftQualityLeavesOnlyFullOrEmptyAlpha) {
    for (bool deep : {false, true}) {
        World w(30, 30, deep);
        fillWhite(w);
        MaskDrawing how;
        how.quality = PF_Quality_LO;
        const PF_Rect box{0, 0, 30, 30};
        ASSERT_EQ(maskWorldWithOutline(headless::circleOutline(14.7, 15.2, 11.3), 0, 0, how, &w.layer(), &box), PF_Err_NONE);
        int full = 0;
        for (A_long y = 0; y < 30; ++y)
            for (A_long x = 0; x < 30; ++x) {
                const unsigned a = alphaAt(w, x, y);
                ASSERT_TRUE(a == 0 || a == (deep ? 32768u : 255u)) << a;
                // The comparison adds 1 for each kept pixel, so the count does not depend on the
                // depth.
                full += a != 0;
            }
        // About pi r^2 centres fall inside.
        EXPECT_NEAR(full, std::acos(-1.0) * 11.3 * 11.3, 2.0 * 2.0 * std::acos(-1.0) * 11.3);
    }
}

TEST(ScanConversionWorld, InvertAndOpacityScaleTheCoverage) {
    struct Case {
        bool invert;
        double opacity;
        unsigned left, edge, right;  // alpha in column 9, 10 (coverage 0.25) and 11
    };
    // Inversion comes before opacity: with both, column 10 gives (1 - 0.25) * 0.5 = 0.375, or 96,
    // and column 9 gives 0. The other order would leave column 9 at half alpha. Opacities outside
    // 0 to 1 are clamped, so 7.0 acts as 1 and -1.0 as 0.
    const Case cases[] = {{true, 1.0, 0, 191, 255}, {false, 0.5, 128, 32, 0}, {true, 0.5, 0, 96, 128}, {false, 7.0, 255, 64, 0},
                          {false, -1.0, 0, 0, 0}};
    for (const Case &c : cases) {
        World w(12, 1, false);
        fillWhite(w);
        MaskDrawing how;
        how.invert = c.invert;
        how.opacity = c.opacity;
        const PF_Rect box{0, 0, 12, 1};
        ASSERT_EQ(maskWorldWithOutline(leftOf(10.25), 0, 0, how, &w.layer(), &box), PF_Err_NONE);
        EXPECT_EQ(alphaAt(w, 9, 0), c.left);
        EXPECT_EQ(alphaAt(w, 10, 0), c.edge);
        EXPECT_EQ(alphaAt(w, 11, 0), c.right);
    }
}

TEST(ScanConversionWorld, RequestsItCannotServeAreRefusedWithoutTouchingTheWorld) {
    World w(8, 8, false), before(8, 8, false);
    w.fillPattern(3);
    before.fillPattern(3);
    const PF_Rect box{0, 0, 8, 8};
    const headless::MaskOutline disc = headless::circleOutline(4, 4, 3);
    MaskDrawing nanOpacity;
    // A NaN opacity is refused, unlike finite values out of range, which are clamped.
    nanOpacity.opacity = std::nan("");
    // A non-zero value in either of the two numbers after the outline is refused, whether whole or
    // fractional.
    EXPECT_EQ(maskWorldWithOutline(disc, 2.0, 0, MaskDrawing(), &w.layer(), &box), PF_Err_BAD_CALLBACK_PARAM);
    EXPECT_EQ(maskWorldWithOutline(disc, 0, 0.5, MaskDrawing(), &w.layer(), &box), PF_Err_BAD_CALLBACK_PARAM);
    EXPECT_EQ(maskWorldWithOutline(disc, 0, 0, nanOpacity, &w.layer(), &box), PF_Err_BAD_CALLBACK_PARAM);
    EXPECT_EQ(maskWorldWithOutline(disc, 0, 0, MaskDrawing(), nullptr, &box), PF_Err_BAD_CALLBACK_PARAM);
    // One comparison after all the refusals is enough, as a write by any of the calls would still
    // show here.
    EXPECT_TRUE(w.samePixels(before));
    World empty(0, 0, false);
    EXPECT_EQ(maskWorldWithOutline(disc, 0, 0, MaskDrawing(), &empty.layer(), &box), PF_Err_NONE)
        << "an empty world has nothing to scan-convert";
    // A null box means the whole world.
    ASSERT_EQ(maskWorldWithOutline(disc, 0, 0, MaskDrawing(), &w.layer(), nullptr), PF_Err_NONE);
    // The nearest corner of pixel (0, 0) is about 4.24 from the centre, beyond the radius of 3, so
    // its alpha goes to 0. The farthest corner of pixel (4, 4) is about 1.41 away, so that pixel
    // keeps its pattern alpha.
    EXPECT_EQ(w.pixel8(0, 0).alpha, 0);
    EXPECT_EQ(w.pixel8(4, 4).alpha, before.pixel8(4, 4).alpha);
    EXPECT_TRUE(w.guardsIntact());
}

}  // namespace

// A world big enough for the host to scan-convert it in bands of rows on several threads: every row,
// the rows at the bands' seams too, gets the coverage of one pass from the top, multiplied in once.
TEST(ScanConversionWorld, AWorldConvertedInBandsMatchesOnePassRowForRow) {
    // The disc spans rows 10.25 to 330.25, nearly the full height of the box, so seams between
    // bands are likely to fall on rows it covers.
    const headless::MaskOutline disc = headless::circleOutline(480.5, 170.25, 160.0);
    for (bool deep : {false, true}) {
        SCOPED_TRACE(deep ? "16-bit" : "8-bit");
        const A_long width = 1000, height = 340;
        // Starting at row 7 makes box rows and world rows differ, so a band that mixed up the two
        // would shift the picture.
        const PF_Rect box{0, 7, width, height};
        World w(width, height, deep);
        fillWhite(w);
        ASSERT_EQ(maskWorldWithOutline(disc, 0, 0, MaskDrawing(), &w.layer(), &box), PF_Err_NONE);
        const std::vector<double> coverage = headless::outlineCoverage(disc, box, PF_Quality_HI);
        const double white = deep ? 32768 : 255;
        for (A_long y = box.top; y < height; ++y) {
            for (A_long x = 0; x < width; ++x) {
                // The coverage array begins at the box's top row: world row 7 is its row 0.
                const double c = coverage[std::size_t((y - box.top) * width + x)];
                // From a white start, one multiplication leaves round(white * c). A row converted
                // twice would show the coverage squared: at 0.5, 8192 instead of 16384.
                ASSERT_EQ(alphaAt(w, x, y), static_cast<unsigned>(std::lround(white * c))) << x << "," << y;
            }
        }
        // Row 0 lies above the box and must still be fully opaque.
        for (A_long x = 0; x < width; ++x) ASSERT_EQ(alphaAt(w, x, 0), white);
        EXPECT_TRUE(w.guardsIntact());
    }
}

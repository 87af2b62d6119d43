// The field's numbers on small shapes whose answers can be worked out by hand, and the inputs the
// build must refuse.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "effect/shape/mask_field_build.h"

using namespace vellora;

namespace {

struct Raster {
    long width;
    long height;
    std::vector<double> c;

    Raster(long w, long h) : width(w), height(h), c(static_cast<size_t>(w * h), 0.0) {}
    double &at(long x, long y) { return c[static_cast<size_t>(y * width + x)]; }
    void fill(long x0, long y0, long x1, long y1, double value = 1.0) {
        for (long y = y0; y <= y1; ++y)
            for (long x = x0; x <= x1; ++x) at(x, y) = value;
    }
};

VelloraMaskField build(const Raster &r) {
    VelloraMaskField f;
    EXPECT_TRUE(velloraBuildMaskFieldFromAlpha(r.c, r.width, r.height, &f));
    return f;
}

double distanceAt(const VelloraMaskField &f, long x, long y) {
    return f.distance[static_cast<size_t>(y * f.width + x)];
}

double thetaDegrees(const VelloraMaskField &f) { return std::atan2(f.axisUY, f.axisUX) * 180.0 / M_PI; }

void expectUnrotatedAxes(const VelloraMaskField &f) {
    EXPECT_EQ(f.axisUX, 1.0);
    EXPECT_EQ(f.axisUY, 0.0);
    EXPECT_EQ(f.axisVX, 0.0);
    EXPECT_EQ(f.axisVY, 1.0);
}

// Every pixel of the filled box [x0, x1] x [y0, y1] at 1 + its distance to the nearest box side,
// every other pixel at 0.
void expectBoxDistances(const VelloraMaskField &f, long x0, long y0, long x1, long y1) {
    for (long y = 0; y < f.height; ++y)
        for (long x = 0; x < f.width; ++x) {
            const bool in = x >= x0 && x <= x1 && y >= y0 && y <= y1;
            const long toSide = std::min(std::min(x - x0, x1 - x), std::min(y - y0, y1 - y));
            EXPECT_EQ(distanceAt(f, x, y), in ? 1.0 + toSide : 0.0) << "at " << x << "," << y;
        }
}

// Anti-aliased coverage of an ellipse by 8 x 8 samples per pixel; `degrees` turns the long axis
// from +x towards +y (y down).
Raster ellipse(long size, double a, double b, double degrees) {
    Raster r(size, size);
    const double t = degrees * M_PI / 180.0, cx = size / 2.0, cy = size / 2.0;
    for (long y = 0; y < size; ++y)
        for (long x = 0; x < size; ++x) {
            int hits = 0;
            for (int sy = 0; sy < 8; ++sy)
                for (int sx = 0; sx < 8; ++sx) {
                    const double dx = x - 0.5 + (sx + 0.5) / 8 - cx, dy = y - 0.5 + (sy + 0.5) / 8 - cy;
                    const double u = dx * std::cos(t) + dy * std::sin(t), v = -dx * std::sin(t) + dy * std::cos(t);
                    hits += (u * u) / (a * a) + (v * v) / (b * b) <= 1.0;
                }
            r.at(x, y) = hits / 64.0;
        }
    return r;
}

}  // namespace

TEST(MaskFieldWorked, SinglePixel) {
    Raster r(5, 6);
    r.at(2, 3) = 1.0;
    const VelloraMaskField f = build(r);
    EXPECT_EQ(f.width, 5);
    EXPECT_EQ(f.height, 6);
    EXPECT_EQ(f.centroidX, 2.0);
    EXPECT_EQ(f.centroidY, 3.0);
    expectUnrotatedAxes(f);
    EXPECT_EQ(f.extentU, 1.0);
    EXPECT_EQ(f.extentV, 1.0);
    EXPECT_EQ(f.minExtent, 1.0);
    EXPECT_EQ(f.maxDistance, 1.0);
    EXPECT_EQ(f.segmentCount, 0);
    EXPECT_EQ(f.minX, 2);
    EXPECT_EQ(f.maxX, 2);
    EXPECT_EQ(f.minY, 3);
    EXPECT_EQ(f.maxY, 3);
    expectBoxDistances(f, 2, 3, 2, 3);
}

// A faint stray pixel far from the rectangle breaks the Windows rectangle shortcut, so each case
// runs once through each way of computing distances.
struct BoxCase {
    const char *name;
    long rasterW, rasterH, x0, y0, x1, y1;
    double maxDistance;
};

class MaskFieldFilledBox : public ::testing::TestWithParam<BoxCase> {};

TEST_P(MaskFieldFilledBox, RingsGrowByOneInwards) {
    const BoxCase k = GetParam();
    // A raster corner the box does not reach, if there is one.
    const long sx = k.x0 > 0 ? 0 : k.rasterW - 1, sy = k.y0 > 0 ? 0 : k.rasterH - 1;
    const bool roomForStray = sx < k.x0 || sx > k.x1 || sy < k.y0 || sy > k.y1;
    for (bool stray : {false, true}) {
        if (stray && !roomForStray) continue;
        SCOPED_TRACE(stray ? "with a faint stray pixel" : "plain rectangle");
        Raster r(k.rasterW, k.rasterH);
        r.fill(k.x0, k.y0, k.x1, k.y1);
        if (stray) r.at(sx, sy) = 0.005;
        const VelloraMaskField f = build(r);
        EXPECT_EQ(f.maxDistance, k.maxDistance);
        if (stray) {
            EXPECT_EQ(distanceAt(f, sx, sy), 1.0);
            r.at(sx, sy) = 0.0;
            VelloraMaskField plain = build(r);
            plain.distance[static_cast<size_t>(sy * f.width + sx)] = 1.0;
            EXPECT_EQ(f.distance, plain.distance);
        } else {
            expectBoxDistances(f, k.x0, k.y0, k.x1, k.y1);
        }
        EXPECT_EQ(f.centroidX, (k.x0 + k.x1) / 2.0);
        EXPECT_EQ(f.centroidY, (k.y0 + k.y1) / 2.0);
        // A box taller than wide turns axis U downwards; the extents are its sides either way.
        const double w = static_cast<double>(k.x1 - k.x0 + 1), h = static_cast<double>(k.y1 - k.y0 + 1);
        EXPECT_NEAR(std::max(f.extentU, f.extentV), std::max(w, h), 1e-9);
        EXPECT_NEAR(f.minExtent, std::min(w, h), 1e-9);
        EXPECT_NEAR(f.extentU, h > w ? h : w, 1e-9);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Worked, MaskFieldFilledBox,
    ::testing::Values(BoxCase{"ten_by_four", 14, 8, 2, 2, 11, 5, 2.0}, BoxCase{"five_by_five", 9, 9, 2, 2, 6, 6, 3.0},
                      BoxCase{"whole_raster", 7, 5, 0, 0, 6, 4, 3.0}, BoxCase{"one_row", 12, 5, 3, 2, 9, 2, 1.0},
                      BoxCase{"touching_left_and_top", 12, 10, 0, 0, 6, 8, 4.0},
                      BoxCase{"touching_right_and_bottom", 12, 10, 5, 3, 11, 9, 4.0}),
    [](const ::testing::TestParamInfo<BoxCase> &i) { return std::string(i.param.name); });

TEST(MaskFieldWorked, TenByFourRimAndNextRing) {
    Raster r(14, 8);
    r.fill(2, 2, 11, 5);
    const VelloraMaskField f = build(r);
    for (long x = 2; x <= 11; ++x) {
        EXPECT_EQ(distanceAt(f, x, 2), 1.0);
        EXPECT_EQ(distanceAt(f, x, 5), 1.0);
    }
    for (long x = 3; x <= 10; ++x) {
        EXPECT_EQ(distanceAt(f, x, 3), 2.0);
        EXPECT_EQ(distanceAt(f, x, 4), 2.0);
    }
    EXPECT_EQ(f.maxDistance, 2.0);
}

TEST(MaskFieldWorked, IsotropicShapesKeepUnrotatedAxes) {
    Raster disc = ellipse(31, 10.0, 10.0, 0.0);
    Raster tiltedDisc = ellipse(31, 9.7, 9.6, 37.0);
    Raster square(20, 20);
    square.fill(4, 5, 13, 14);
    Raster faintSquare(20, 20);
    faintSquare.fill(3, 3, 12, 12, 0.3);
    for (const Raster *r : {&disc, &tiltedDisc, &square, &faintSquare}) {
        const VelloraMaskField f = build(*r);
        expectUnrotatedAxes(f);
    }
}

TEST(MaskFieldWorked, LongEllipseFindsItsAngleAndDiameters) {
    struct Case {
        double degrees, expectTheta;
    };
    // theta lies in (-90, 90]: an ellipse turned by 210 degrees is the one turned by 30.
    for (const Case k : {Case{30, 30}, Case{-30, -30}, Case{210, 30}, Case{60, 60}, Case{90, 90}}) {
        SCOPED_TRACE(k.degrees);
        const VelloraMaskField f = build(ellipse(80, 25.0, 8.0, k.degrees));
        EXPECT_NEAR(thetaDegrees(f), k.expectTheta, 0.5);
        EXPECT_NEAR(f.extentU, 51.0, 2.0);  // long diameter, plus the one-pixel rule
        EXPECT_NEAR(f.extentV, 17.0, 2.0);
        EXPECT_EQ(f.minExtent, f.extentV);
        EXPECT_NEAR(f.centroidX, 40.0, 0.05);  // the centre lies on the pixel centre (40, 40)
        EXPECT_NEAR(f.centroidY, 40.0, 0.05);
        EXPECT_NEAR(f.axisVX, -f.axisUY, 0.0);
        EXPECT_NEAR(f.axisVY, f.axisUX, 0.0);
    }
}

TEST(MaskFieldWorked, FaintPixelIsInsideButMovesNoSolidMeasure) {
    Raster base(16, 14);
    base.fill(3, 2, 9, 5);
    base.fill(3, 6, 5, 10);  // an L, so the axes turn and the extents are projections
    Raster withFaint = base;
    withFaint.at(14, 12) = 0.005;
    withFaint.at(0, 13) = 0.0011;
    const VelloraMaskField a = build(base);
    const VelloraMaskField b = build(withFaint);
    EXPECT_NE(a.axisUY, 0.0);
    EXPECT_EQ(b.centroidX, a.centroidX);
    EXPECT_EQ(b.centroidY, a.centroidY);
    EXPECT_EQ(b.axisUX, a.axisUX);
    EXPECT_EQ(b.axisUY, a.axisUY);
    EXPECT_EQ(b.extentU, a.extentU);
    EXPECT_EQ(b.extentV, a.extentV);
    EXPECT_EQ(b.minX, a.minX);
    EXPECT_EQ(b.minY, a.minY);
    EXPECT_EQ(b.maxX, a.maxX);
    EXPECT_EQ(b.maxY, a.maxY);
    EXPECT_EQ(distanceAt(b, 14, 12), 1.0);
    EXPECT_EQ(distanceAt(b, 0, 13), 1.0);
    EXPECT_EQ(b.coverage[static_cast<size_t>(12 * 16 + 14)], 0.005);
    EXPECT_EQ(b.maxDistance, a.maxDistance);
}

TEST(MaskFieldWorked, BarelyOutsidePixelsGetNoDistance) {
    Raster r(8, 8);
    r.fill(2, 2, 5, 5);
    r.at(0, 0) = 0.001;  // not strictly above the inside threshold
    r.at(7, 7) = 0.0005;
    const VelloraMaskField f = build(r);
    EXPECT_EQ(distanceAt(f, 0, 0), 0.0);
    EXPECT_EQ(distanceAt(f, 7, 7), 0.0);
    expectBoxDistances(f, 2, 2, 5, 5);
}

TEST(MaskFieldWorked, EdgePixelsOfAnIrregularShapeAreAtDistanceOne) {
    // A plus sign whose arms run off all four sides of the raster.
    Raster r(11, 9);
    r.fill(3, 0, 7, 8);
    r.fill(0, 2, 10, 6);
    const VelloraMaskField f = build(r);
    for (long x = 0; x < 11; ++x) {
        EXPECT_EQ(distanceAt(f, x, 0), r.at(x, 0) > 0 ? 1.0 : 0.0);
        EXPECT_EQ(distanceAt(f, x, 8), r.at(x, 8) > 0 ? 1.0 : 0.0);
    }
    for (long y = 0; y < 9; ++y) {
        EXPECT_EQ(distanceAt(f, 0, y), r.at(0, y) > 0 ? 1.0 : 0.0);
        EXPECT_EQ(distanceAt(f, 10, y), r.at(10, y) > 0 ? 1.0 : 0.0);
    }
    // The nearest outside pixels lie diagonally off the inner corners.
    const double diagonal = std::sqrt(2.0);
    EXPECT_EQ(distanceAt(f, 3, 2), diagonal);
    EXPECT_DOUBLE_EQ(distanceAt(f, 5, 4), 3 * diagonal);
    EXPECT_EQ(distanceAt(f, 5, 1), 2.0);  // straight up the arm and off the raster
}

TEST(MaskFieldWorked, ThinDiagonalLinesAreAllRim) {
    Raster down(12, 12), up(12, 12);
    for (long i = 0; i < 12; ++i) {
        down.at(i, i) = 1.0;
        up.at(i, 11 - i) = 1.0;
    }
    Raster inner(12, 12);
    for (long i = 2; i < 10; ++i) inner.at(i, i) = 1.0;
    for (const Raster *r : {&down, &up, &inner}) {
        const VelloraMaskField f = build(*r);
        for (size_t i = 0; i < r->c.size(); ++i) EXPECT_EQ(f.distance[i], r->c[i] > 0 ? 1.0 : 0.0) << i;
        EXPECT_EQ(f.maxDistance, 1.0);
    }
}

TEST(MaskFieldWorked, CoverageIsClampedIntoUnitRange) {
    struct Case {
        double in, stored;
    };
    const Case cases[] = {{-0.5, 0.0}, {-1e-12, 0.0}, {0.0, 0.0}, {0.3, 0.3}, {1.0, 1.0}, {1.0000001, 1.0}, {7.0, 1.0}};
    Raster r(7, 2);
    for (long i = 0; i < 7; ++i) {
        r.at(i, 0) = cases[i].in;
        r.at(i, 1) = 1.0;
    }
    const VelloraMaskField f = build(r);
    for (long i = 0; i < 7; ++i) EXPECT_EQ(f.coverage[static_cast<size_t>(i)], cases[i].stored) << cases[i].in;

    // A value above 1 weighs like 1: the centroid of 5 and 1 sits halfway between them.
    Raster pair(6, 1);
    pair.at(1, 0) = 5.0;
    pair.at(4, 0) = 1.0;
    EXPECT_EQ(build(pair).centroidX, 2.5);
}

TEST(MaskFieldWorked, NoSolidPixelIsNoShape) {
    const std::vector<std::vector<double>> rasters = {
        {0, 0, 0, 0, 0, 0},
        {0.005, 0.01, 0.002, 0.0099, -3, 0.01},
        {-1, -1, -1, -1, -1, -1},
    };
    for (const auto &c : rasters) {
        VelloraMaskField f;
        EXPECT_FALSE(velloraBuildMaskFieldFromAlpha(c, 3, 2, &f));
    }
}

TEST(MaskFieldWorked, MalformedInputIsRefusedAndLeavesTheFieldAlone) {
    struct Case {
        const char *name;
        size_t length;
        long width, height;
        bool nullOut;
    };
    const Case cases[] = {
        {"null out", 6, 3, 2, true},           {"zero width", 6, 0, 2, false},
        {"zero height", 6, 3, 0, false},       {"negative width", 6, -3, -2, false},
        {"short vector", 5, 3, 2, false},      {"long vector", 7, 3, 2, false},
        {"empty vector", 0, 3, 2, false},      {"product wraps around", 4, LONG_MAX / 2 + 1, 4, false},
        {"huge product", 6, LONG_MAX, LONG_MAX, false},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        const std::vector<double> c(k.length, 1.0);
        VelloraMaskField f;
        f.width = 77;
        f.centroidX = 5.5;
        f.maxDistance = 9;
        f.coverage = {0.25};
        f.distance = {3.0};
        EXPECT_FALSE(velloraBuildMaskFieldFromAlpha(c, k.width, k.height, k.nullOut ? nullptr : &f));
        EXPECT_EQ(f.width, 77);
        EXPECT_EQ(f.height, 0);
        EXPECT_EQ(f.centroidX, 5.5);
        EXPECT_EQ(f.maxDistance, 9.0);
        EXPECT_EQ(f.coverage, RasterVector<double>{0.25});
        EXPECT_EQ(f.distance, RasterVector<double>{3.0});
    }
}

TEST(MaskFieldWorked, OriginPlacesEveryStoredPositionInTheLayer) {
    if constexpr (!vellora::kWindowsPaths) GTEST_SKIP() << "the macOS code paths refuse a placement (see below)";
    Raster r(6, 5);
    r.fill(1, 1, 3, 2);
    VelloraMaskField f;
    ASSERT_TRUE(velloraBuildMaskFieldFromAlpha(r.c, 6, 5, &f, 40, 17, 100, 0));
    EXPECT_EQ(f.frameWidth, 100);
    EXPECT_EQ(f.frameHeight, 5);  // <= 0 falls back to the raster
    EXPECT_EQ(f.originX, 40);
    EXPECT_EQ(f.originY, 17);
    EXPECT_EQ(f.minX, 41);
    EXPECT_EQ(f.maxX, 43);
    EXPECT_EQ(f.minY, 18);
    EXPECT_EQ(f.maxY, 19);
    EXPECT_EQ(f.centroidX, 42.0);
    EXPECT_EQ(f.centroidY, 18.5);
    EXPECT_EQ(distanceAt(f, 2, 1), 1.0);
}

// The macOS code paths' fields are the whole layer: a raster placed anywhere else is refused before
// the field is touched, rather than built as if it were the layer.
TEST(MaskFieldWorked, MacPathsRefuseAPlacementOtherThanTheWholeLayer) {
    if constexpr (vellora::kWindowsPaths) GTEST_SKIP() << "macOS code paths only";
    Raster r(6, 5);
    r.fill(1, 1, 3, 2);
    const struct {
        long originX, originY, frameWidth, frameHeight;
    } placements[] = {{40, 17, 100, 0}, {1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 7, 0}, {0, 0, 0, 6}};
    for (const auto &p : placements) {
        VelloraMaskField f;
        f.centroidX = 5.5;
        EXPECT_FALSE(velloraBuildMaskFieldFromAlpha(r.c, 6, 5, &f, p.originX, p.originY, p.frameWidth, p.frameHeight))
            << p.originX << ", " << p.originY << " in " << p.frameWidth << " x " << p.frameHeight;
        EXPECT_EQ(f.width, 0);
        EXPECT_EQ(f.centroidX, 5.5);
    }
    // The whole layer, said outright, is the default.
    VelloraMaskField whole, byDefault;
    ASSERT_TRUE(velloraBuildMaskFieldFromAlpha(r.c, 6, 5, &whole, 0, 0, 6, 5));
    ASSERT_TRUE(velloraBuildMaskFieldFromAlpha(r.c, 6, 5, &byDefault));
    EXPECT_EQ(whole.centroidX, byDefault.centroidX);
    EXPECT_EQ(whole.distance, byDefault.distance);
}

// The extents against their definition, walked over every solid pixel: the span of the projections
// dx * axisU + dy * axisV, plus one. Turned shapes whose rows hold gaps, single pixels and faint
// pixels, where a shortcut through each row's ends would go wrong if the projection could turn back.
TEST(MaskFieldWorked, ExtentsEqualTheSpanOfEverySolidPixelsProjection) {
    std::vector<Raster> shapes = {ellipse(64, 25.0, 9.0, 31.0), ellipse(61, 20.0, 13.5, -57.0),
                                  ellipse(40, 15.0, 4.0, 89.0)};
    Raster comb(37, 29);  // teeth with gaps in every row, turned by its uneven weight
    for (long x = 2; x < 35; x += 4) comb.fill(x, 3, x + 1, 5 + x / 2);
    comb.fill(2, 22, 30, 24, 0.4);
    comb.at(33, 27) = 0.02;
    shapes.push_back(comb);
    for (const Raster &r : shapes) {
        const VelloraMaskField f = build(r);
        ASSERT_NE(f.axisUY, 0.0);
        double uMin = 1e300, uMax = -1e300, vMin = 1e300, vMax = -1e300;
        for (long y = 0; y < r.height; ++y)
            for (long x = 0; x < r.width; ++x) {
                if (!(r.c[static_cast<size_t>(y * r.width + x)] > 0.01)) continue;
                const double dx = static_cast<double>(x) - f.centroidX, dy = static_cast<double>(y) - f.centroidY;
                const double u = dx * f.axisUX + dy * f.axisUY, v = dx * f.axisVX + dy * f.axisVY;
                uMin = std::min(uMin, u);
                uMax = std::max(uMax, u);
                vMin = std::min(vMin, v);
                vMax = std::max(vMax, v);
            }
        EXPECT_EQ(f.extentU, uMax - uMin + 1);
        EXPECT_EQ(f.extentV, vMax - vMin + 1);
        EXPECT_EQ(f.minExtent, std::min(f.extentU, f.extentV));
    }
}

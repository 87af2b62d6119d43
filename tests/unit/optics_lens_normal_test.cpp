#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "effect/optics/lens_normal.h"
#include "optics_test_fields.h"

namespace {

using optics_test::emptyField;
using optics_test::fillChamferDistance;
using optics_test::finishField;
using optics_test::setPixel;
using vellora::VelloraMaskField;

struct Normal {
    double x;
    double y;
};

Normal lensNormal(const VelloraMaskField &f, long x, long y) {
    Normal n{NAN, NAN};
    vellora::velloraShapeLensNormal(f, x, y, &n.x, &n.y);
    return n;
}

Normal unit(double x, double y) {
    const double len = std::sqrt(x * x + y * y);
    return {x / len, y / len};
}

void setAxes(VelloraMaskField &f, double theta) {
    f.axisUX = std::cos(theta);
    f.axisUY = std::sin(theta);
    f.axisVX = -std::sin(theta);
    f.axisVY = std::cos(theta);
}

// Superellipse fields: centroid (50, 40), half-extents a and b.
VelloraMaskField superellipseField(double a, double b, double theta) {
    VelloraMaskField f = emptyField(101, 81);
    f.centroidX = 50;
    f.centroidY = 40;
    f.extentU = 2 * a;
    f.extentV = 2 * b;
    f.segmentCount = 4;
    setAxes(f, theta);
    return f;
}

struct NormalCase {
    std::string name;
    double a, b, theta;
    long x, y;
    Normal expected;
};

TEST(LensNormalSuperellipse, PointsAlongTheShapeAxesAndBendsTowardsTheShorterOne) {
    const double rot = std::atan2(3.0, 4.0);  // axis U = (0.8, 0.6), axis V = (-0.6, 0.8)
    const NormalCase cases[] = {
        {"right of the centroid on U", 10, 10, 0, 70, 40, {1, 0}},
        {"left of the centroid on U", 10, 10, 0, 30, 40, {-1, 0}},
        {"below the centroid on V", 10, 10, 0, 50, 60, {0, 1}},
        {"above the centroid on V", 10, 10, 0, 50, 20, {0, -1}},
        {"at the centroid: axis V", 10, 10, 0, 50, 40, {0, 1}},
        {"at the centroid, rotated: axis V", 10, 10, rot, 50, 40, {-0.6, 0.8}},
        {"on the rotated U axis", 10, 10, rot, 90, 70, {0.8, 0.6}},
        {"on the rotated V axis", 10, 10, rot, 20, 80, {-0.6, 0.8}},
        // s = 2, t = 4: gradient (s^3 / a, t^3 / b) = (0.8, 12.8), not the direction (1, 1).
        {"diagonal of a 2:1 shape", 10, 5, 0, 70, 60, unit(0.8, 12.8)},
        // Near the centroid the quartic gradient is below the threshold: axis V again.
        {"flat middle of a large shape", 50, 50, 0, 55, 41, {0, 1}},
    };
    for (const NormalCase &c : cases) {
        SCOPED_TRACE(c.name);
        const Normal n = lensNormal(superellipseField(c.a, c.b, c.theta), c.x, c.y);
        EXPECT_NEAR(n.x, c.expected.x, 1e-12);
        EXPECT_NEAR(n.y, c.expected.y, 1e-12);
    }
}

// Triangle with a vertical right edge at x = 30, a horizontal bottom edge at y = 30 and the
// hypotenuse x + y = 35.
VelloraMaskField triangleField() {
    VelloraMaskField f = emptyField(40, 40);
    for (long y = 0; y < 40; ++y)
        for (long x = 0; x < 40; ++x)
            if (x <= 30 && y <= 30 && x + y >= 35) setPixel(f, x, y, 1.0, 0.0);
    fillChamferDistance(f);
    finishField(f);
    f.segmentCount = 3;
    f.centroidX = 20;
    f.centroidY = 20;
    f.extentU = 20;  // a = 10
    f.extentV = 10;  // b = 5
    setAxes(f, 0);
    return f;
}

TEST(LensNormalThreeSegment, FollowsTheDistanceDownhillAtTheEdges) {
    const VelloraMaskField f = triangleField();
    const struct {
        std::string name;
        long x, y;
        Normal expected;
    } cases[] = {
        {"just inside the right edge", 30, 22, {1, 0}},
        {"just inside the bottom edge", 20, 30, {0, 1}},
        {"just inside the hypotenuse", 20, 15, unit(-1, -1)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Normal n = lensNormal(f, c.x, c.y);
        EXPECT_NEAR(n.x, c.expected.x, 1e-12);
        EXPECT_NEAR(n.y, c.expected.y, 1e-12);
    }
}

TEST(LensNormalThreeSegment, FlatSpotsUseTheEllipticalDirectionScaledByTheHalfExtents) {
    VelloraMaskField f = triangleField();
    // (2, 2) and its neighbours are all outside: dx = dy = -18, s = -1.8, t = -3.6.
    Normal n = lensNormal(f, 2, 2);
    EXPECT_NEAR(n.x, unit(-1, -2).x, 1e-12);
    EXPECT_NEAR(n.y, unit(-1, -2).y, 1e-12);

    // Axes turned by 90 degrees: u = dy, v = -dx, so s = -1.8, t = 3.6 and the direction is
    // s (0, 1) + t (-1, 0).
    setAxes(f, M_PI / 2);
    n = lensNormal(f, 2, 2);
    EXPECT_NEAR(n.x, unit(-2, -1).x, 1e-12);
    EXPECT_NEAR(n.y, unit(-2, -1).y, 1e-12);
}

// A filled rectangle of columns x0..x1 and rows y0..y1 in a width x height raster.
VelloraMaskField rectangleField(long width, long height, long x0, long y0, long x1, long y1) {
    VelloraMaskField f = emptyField(width, height);
    for (long y = y0; y <= y1; ++y)
        for (long x = x0; x <= x1; ++x) setPixel(f, x, y, 1.0, 0.0);
    fillChamferDistance(f);
    finishField(f);
    f.segmentCount = 3;
    f.centroidX = (x0 + x1) * 0.5;
    f.centroidY = (y0 + y1) * 0.5;
    f.extentU = static_cast<double>(x1 - x0 + 1);
    f.extentV = static_cast<double>(y1 - y0 + 1);
    return f;
}

TEST(LensNormalThreeSegment, RidgeFallsBackToTheEllipseAndTheCentroidToUp) {
    // 21 x 5 rectangle: its middle row is a ridge where left = right and up = down.
    const VelloraMaskField bar = rectangleField(25, 9, 2, 2, 22, 6);
    ASSERT_EQ(bar.centroidX, 12);
    ASSERT_EQ(bar.centroidY, 4);
    Normal n = lensNormal(bar, 8, 4);
    EXPECT_DOUBLE_EQ(n.x, -1);
    EXPECT_DOUBLE_EQ(n.y, 0);
    n = lensNormal(bar, 12, 4);
    EXPECT_DOUBLE_EQ(n.x, 0);
    EXPECT_DOUBLE_EQ(n.y, -1);

    const VelloraMaskField square = rectangleField(9, 9, 2, 2, 6, 6);
    n = lensNormal(square, 4, 4);
    EXPECT_DOUBLE_EQ(n.x, 0);
    EXPECT_DOUBLE_EQ(n.y, -1);
}

TEST(LensNormalThreeSegment, AtTheLayerEdgeTheMissingNeighbourIsThePixelItself) {
    // The rectangle touches the left edge of the layer. At its top-left pixel the left neighbour
    // clamps to the pixel itself (distance 1, as its right neighbour), so only the upward slope
    // remains; reading 0 beyond the edge would tilt the normal to the left.
    const VelloraMaskField f = rectangleField(10, 9, 0, 2, 9, 6);
    const Normal n = lensNormal(f, 0, 2);
    EXPECT_DOUBLE_EQ(n.x, 0);
    EXPECT_DOUBLE_EQ(n.y, -1);
}

TEST(LensNormal, HasUnitLengthEverywhereInBothModes) {
    VelloraMaskField f = triangleField();
    for (long segments : {3L, 4L, 1L}) {
        f.segmentCount = segments;
        for (long y = -50; y < 90; y += 3) {
            for (long x = -50; x < 90; x += 3) {
                const Normal n = lensNormal(f, x, y);
                ASSERT_NEAR(std::sqrt(n.x * n.x + n.y * n.y), 1.0, 1e-12)
                    << "segments " << segments << " at " << x << ", " << y;
            }
        }
    }
}

// Only the Windows code paths place a raster inside a larger layer.
TEST(LensNormalThreeSegment, ReadsARasterPlacedInsideALargerLayer) {
    if constexpr (!vellora::kWindowsPaths) GTEST_SKIP() << "Windows code paths only";
    // The same triangle with its raster moved to (17, 9) of an 80 x 70 layer: every normal moves
    // with it, also around the raster (whose border holds no shape, so reading 0 beyond it or
    // clamping to it agree).
    const VelloraMaskField base = triangleField();
    VelloraMaskField placed = emptyField(40, 40, 17, 9, 80, 70);
    placed.coverage = base.coverage;
    placed.distance = base.distance;
    placed.segmentCount = 3;
    placed.centroidX = base.centroidX + 17;
    placed.centroidY = base.centroidY + 9;
    placed.extentU = base.extentU;
    placed.extentV = base.extentV;
    for (long y = -1; y <= 40; ++y) {
        for (long x = -1; x <= 40; ++x) {
            const Normal expected = lensNormal(base, x, y);
            const Normal n = lensNormal(placed, x + 17, y + 9);
            ASSERT_DOUBLE_EQ(n.x, expected.x) << x << ", " << y;
            ASSERT_DOUBLE_EQ(n.y, expected.y) << x << ", " << y;
        }
    }
}

}  // namespace

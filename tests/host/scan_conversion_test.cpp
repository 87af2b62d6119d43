// The headless host's scan conversion of mask outlines: exact pixel areas under the non-zero rule,
// draft sampling, and how coverage lands in a world's alpha.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "headless/raster/outline_flattening.h"
#include "headless/raster/scan_conversion.h"
#include "headless/world.h"
#include "scan_reference.h"

namespace {

using headless::MaskOutline;
using headless::outlineCoverage;
using scan_reference::Pt;

std::vector<Pt> rotatedSquare(double cx, double cy, double half, double degrees) {
    const double a = degrees * std::acos(-1.0) / 180.0, c = std::cos(a), s = std::sin(a);
    std::vector<Pt> p;
    const double corners[4][2] = {{-half, -half}, {half, -half}, {half, half}, {-half, half}};
    for (const auto &k : corners) p.push_back(Pt{cx + k[0] * c - k[1] * s, cy + k[0] * s + k[1] * c});
    return p;
}

std::vector<Pt> reversed(std::vector<Pt> p) { return std::vector<Pt>(p.rbegin(), p.rend()); }

struct ConvexCase {
    std::string name;
    std::vector<Pt> polygon;
    PF_Rect rect;
};

std::vector<ConvexCase> convexCases() {
    // The half-plane x <= 5.5 + 0.25 y, as a polygon far larger than the rectangle.
    const std::vector<Pt> halfPlane{{-1e4, -1e4}, {5.5 - 2500.0, -1e4}, {5.5 + 2500.0, 1e4}, {-1e4, 1e4}};
    return {
        {"integer square", {{2, 3}, {6, 3}, {6, 5}, {2, 5}}, {0, 0, 9, 8}},
        {"fractional square", {{2.25, 3.75}, {5.5, 3.75}, {5.5, 6.125}, {2.25, 6.125}}, {0, 0, 9, 9}},
        {"square rotated 30 degrees", rotatedSquare(10.3, 9.7, 5.0, 30.0), {0, 0, 21, 20}},
        {"square rotated 45 degrees", rotatedSquare(8.0, 8.0, 4.2, 45.0), {0, 0, 17, 17}},
        {"thin sliver", {{1.1, 1.2}, {17.9, 3.05}, {1.3, 1.45}}, {0, 0, 20, 5}},
        {"triangle on corners and centres", {{2, 2}, {9.5, 4}, {4, 9.5}}, {0, 0, 12, 12}},
        {"half-plane edge", halfPlane, {0, 0, 12, 10}},
        {"rectangle cut by the left and top of the box", {{-3.4, -2.6}, {4.7, -2.6}, {4.7, 3.3}, {-3.4, 3.3}}, {0, 0, 8, 6}},
    };
}

TEST(ScanConversionExactArea, EveryPixelHoldsTheAreaOfTheConvexPolygonInside) {
    for (const ConvexCase &c : convexCases()) {
        for (const std::vector<Pt> &polygon : {c.polygon, reversed(c.polygon)}) {
            SCOPED_TRACE(c.name);
            const std::vector<double> got = outlineCoverage(scan_reference::outlineOf(polygon), c.rect, PF_Quality_HI);
            const std::vector<double> want = scan_reference::convexCoverage(polygon, c.rect);
            ASSERT_EQ(got.size(), want.size());
            for (std::size_t i = 0; i < got.size(); ++i) ASSERT_NEAR(got[i], want[i], 1e-9) << "pixel index " << i;
            EXPECT_NEAR(scan_reference::sum(got), scan_reference::sum(want), 1e-6);
        }
    }
}

TEST(ScanConversionExactArea, SumOfCoverageIsTheAreaOfAShapeInsideTheBox) {
    for (const ConvexCase &c : convexCases()) {
        if (c.name == "half-plane edge" || c.name.find("cut by") != std::string::npos) continue;
        SCOPED_TRACE(c.name);
        const std::vector<double> got = outlineCoverage(scan_reference::outlineOf(c.polygon), c.rect, PF_Quality_HI);
        EXPECT_NEAR(scan_reference::sum(got), std::fabs(scan_reference::shoelace(c.polygon)), 1e-6);
    }
}

TEST(ScanConversionExactArea, AVerticalEdgeLeavesItsFractionInEveryRow) {
    // x <= 10.3 and x <= 10 + 1/3: column 10 is covered 0.3 and 1/3, columns left of it fully.
    for (double edge : {10.3, 10.0 + 1.0 / 3.0}) {
        const std::vector<double> got = outlineCoverage(
            scan_reference::outlineOf({{-50, -50}, {edge, -50}, {edge, 50}, {-50, 50}}), PF_Rect{8, 0, 13, 4}, PF_Quality_HI);
        for (int y = 0; y < 4; ++y) {
            EXPECT_NEAR(got[y * 5 + 0], 1.0, 1e-12);
            EXPECT_NEAR(got[y * 5 + 1], 1.0, 1e-12);
            EXPECT_NEAR(got[y * 5 + 2], edge - 10.0, 1e-12);
            EXPECT_NEAR(got[y * 5 + 3], 0.0, 1e-12);
        }
    }
}

// Two squares in one outline, joined by a path out and back; A = [2, 7.5]^2, B = [5.25, 10]^2.
// Run the same way, their overlap winds twice and counts once; run opposite ways, it winds zero.
TEST(ScanConversionExactArea, OverlapsFollowTheNonZeroRuleInsidePixels) {
    const std::vector<Pt> a{{2, 2}, {7.5, 2}, {7.5, 7.5}, {2, 7.5}};
    const std::vector<Pt> b{{5.25, 5.25}, {10, 5.25}, {10, 10}, {5.25, 10}};
    const std::vector<Pt> both{{5.25, 5.25}, {7.5, 5.25}, {7.5, 7.5}, {5.25, 7.5}};
    const PF_Rect rect{0, 0, 12, 12};
    for (bool sameWay : {true, false}) {
        SCOPED_TRACE(sameWay ? "same direction" : "opposite directions");
        std::vector<Pt> outline = a;
        outline.push_back(a[0]);
        const std::vector<Pt> second = sameWay ? b : std::vector<Pt>{b[0], b[3], b[2], b[1]};
        outline.insert(outline.end(), second.begin(), second.end());
        outline.push_back(second[0]);
        const std::vector<double> got = outlineCoverage(scan_reference::outlineOf(outline), rect, PF_Quality_HI);
        const std::vector<double> ca = scan_reference::convexCoverage(a, rect);
        const std::vector<double> cb = scan_reference::convexCoverage(b, rect);
        const std::vector<double> cab = scan_reference::convexCoverage(both, rect);
        for (std::size_t i = 0; i < got.size(); ++i) {
            const double want = ca[i] + cb[i] - (sameWay ? 1.0 : 2.0) * cab[i];
            ASSERT_NEAR(got[i], want, 1e-9) << "pixel (" << i % 12 << ", " << i / 12 << ")";
        }
    }
}

TEST(ScanConversionExactArea, ADiscHasTheAreaOfItsBezierOutline) {
    struct Disc {
        double cx, cy, r;
    };
    for (const Disc d : {Disc{20, 20, 12}, Disc{33.3, 31.7, 25.4}, Disc{6.5, 6.25, 2.2}, Disc{60, 50, 45}}) {
        SCOPED_TRACE("r = " + std::to_string(d.r));
        const MaskOutline circle = headless::circleOutline(d.cx, d.cy, d.r);
        const PF_Rect rect{0, 0, A_long(d.cx + d.r) + 3, A_long(d.cy + d.r) + 3};
        const std::vector<double> got = outlineCoverage(circle, rect, PF_Quality_HI);
        const double perimeter = 2.0 * std::acos(-1.0) * d.r;
        // Flattening keeps each chord within kFlatness of its curve.
        EXPECT_NEAR(scan_reference::sum(got), scan_reference::bezierArea(circle), perimeter * headless::kFlatness);
        // The four-arc curve lies between r and 1.0003 r from the centre.
        const long width = rect.right - rect.left;
        for (std::size_t i = 0; i < got.size(); ++i) {
            const double x = double(long(i) % width), y = double(long(i) / width);
            double nearest = 0.0, farthest = 0.0;
            for (double cornerX : {x, x + 1.0})
                for (double cornerY : {y, y + 1.0})
                    farthest = std::max(farthest, std::hypot(cornerX - d.cx, cornerY - d.cy));
            nearest = std::hypot(std::max({x - d.cx, 0.0, d.cx - x - 1.0}), std::max({y - d.cy, 0.0, d.cy - y - 1.0}));
            if (farthest < d.r) {
                ASSERT_NEAR(got[i], 1.0, 1e-9);
            }
            if (nearest > d.r * 1.0003) {
                ASSERT_NEAR(got[i], 0.0, 1e-9);
            }
        }
    }
}

// The host closes an open outline with a straight line from its last vertex to its first.
TEST(ScanConversionExactArea, AnOpenOutlineIsFilledAsIfClosedByAStraightLine) {
    MaskOutline closed;
    closed.vertices = {headless::smoothVertex(3.2, 14.5, 0, 0, 2, -9), headless::smoothVertex(11.7, 2.4, -4, 0, 5, 1),
                       headless::smoothVertex(20.3, 15.1, 1, -6, 0, 0)};
    MaskOutline open = closed;
    open.open = true;
    // The closed form's last segment, back to the first vertex, made straight.
    closed.vertices[0].tan_in_x = closed.vertices[0].tan_in_y = 0.0;
    closed.vertices[2].tan_out_x = closed.vertices[2].tan_out_y = 0.0;
    const PF_Rect rect{0, 0, 24, 18};
    for (PF_Quality q : {PF_Quality_HI, PF_Quality_LO}) {
        const std::vector<double> a = outlineCoverage(open, rect, q), b = outlineCoverage(closed, rect, q);
        ASSERT_EQ(a.size(), b.size());
        for (std::size_t i = 0; i < a.size(); ++i) ASSERT_NEAR(a[i], b[i], 1e-12) << i;
        EXPECT_GT(scan_reference::sum(a), 50.0);
    }
    EXPECT_NEAR(scan_reference::sum(outlineCoverage(open, rect, PF_Quality_HI)), scan_reference::bezierArea(open), 1e-2);
}

// Draft quality: 1 exactly where the pixel centre is inside (a centre on a left edge counts, on a
// right edge it does not), else 0.
TEST(ScanConversionDraft, CoverageIsBinaryAtPixelCentres) {
    // 1 inside, 0 outside, -1 on a side (ties are checked on their own below).
    auto centreInside = [](const std::vector<Pt> &convex, double px, double py) {
        int sign = 0;
        for (std::size_t i = 0; i < convex.size(); ++i) {
            const Pt &a = convex[i], &b = convex[(i + 1) % convex.size()];
            const double cross = (b.x - a.x) * (py - a.y) - (b.y - a.y) * (px - a.x);
            if (cross == 0.0) return -1;
            const int s = cross > 0 ? 1 : -1;
            if (sign != 0 && s != sign) return 0;
            sign = s;
        }
        return 1;
    };
    for (const ConvexCase &c : convexCases()) {
        SCOPED_TRACE(c.name);
        const std::vector<double> got = outlineCoverage(scan_reference::outlineOf(c.polygon), c.rect, PF_Quality_LO);
        const long width = c.rect.right - c.rect.left;
        double count = 0.0;
        for (std::size_t i = 0; i < got.size(); ++i) {
            const double px = double(c.rect.left + long(i) % width) + 0.5, py = double(c.rect.top + long(i) / width) + 0.5;
            ASSERT_TRUE(got[i] == 0.0 || got[i] == 1.0);
            const int inside = centreInside(c.polygon, px, py);
            if (inside >= 0) {
                ASSERT_EQ(got[i], double(inside)) << "pixel index " << i;
            }
            count += inside == 1 ? 1.0 : 0.0;
        }
        EXPECT_GE(scan_reference::sum(got), count);
    }
    // Centres exactly on the sides of [2.5, 6.5] x [1.5, 3.5]: the left and top sides hold theirs.
    const std::vector<double> square =
        outlineCoverage(scan_reference::outlineOf({{2.5, 1.5}, {6.5, 1.5}, {6.5, 3.5}, {2.5, 3.5}}), PF_Rect{0, 0, 8, 5}, PF_Quality_LO);
    for (long y = 0; y < 5; ++y)
        for (long x = 0; x < 8; ++x)
            EXPECT_EQ(square[y * 8 + x], (x >= 2 && x <= 5 && y >= 1 && y <= 2) ? 1.0 : 0.0) << x << "," << y;
}

// Outlines no host would draw must neither hang nor crash, and what lies in the box stays right.
// A vertex a denormal away from its neighbour's column makes an edge whose slope overflows a double;
// it covers what the upright edge covers, not the rest of its row.
TEST(ScanConversionRobustness, EdgesTooSteepForADoubleSlopeAreUpright) {
    const PF_Rect rect{0, 0, 19, 37};
    for (double tiny : {std::numeric_limits<double>::denorm_min(), 1.9367373316976865e-321, 1e-310}) {
        SCOPED_TRACE(tiny);
        // Inside the box, and (the upright edge from -tiny to tiny) across its left side.
        const std::vector<std::vector<Pt>> triangles = {{{3.796875, 1.78125}, {0, 29.625}, {tiny, 0}},
                                                        {{-tiny, 2.5}, {9.5, 20.25}, {tiny, 30}}};
        for (const std::vector<Pt> &triangle : triangles) {
            const std::vector<double> got = outlineCoverage(scan_reference::outlineOf(triangle, true), rect, PF_Quality_HI);
            const std::vector<double> want = scan_reference::convexCoverage(triangle, rect);
            ASSERT_EQ(got.size(), want.size());
            for (std::size_t i = 0; i < got.size(); ++i) ASSERT_NEAR(got[i], want[i], 1e-9) << "pixel " << i;
        }
    }
}

TEST(ScanConversionRobustness, HugeAndNonFiniteCoordinatesStayBoundedAndRight) {
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    const PF_Rect rect{0, 0, 16, 16};
    const std::vector<Pt> square{{3.5, 3.5}, {11.25, 3.5}, {11.25, 12}, {3.5, 12}};
    const std::vector<double> squareCoverage = scan_reference::convexCoverage(square, rect);

    // A triangle with a vertex a trillion pixels away.
    const std::vector<Pt> far{{2, 2}, {1e12, 5e11 + 4}, {2, 12}};
    const std::vector<double> farGot = outlineCoverage(scan_reference::outlineOf(far), rect, PF_Quality_HI);
    const std::vector<double> farWant = scan_reference::convexCoverage(far, rect);
    for (std::size_t i = 0; i < farGot.size(); ++i) ASSERT_NEAR(farGot[i], farWant[i], 1e-6);

    // Non-finite vertices are skipped, non-finite or overflowing handles count as none.
    MaskOutline withNan = scan_reference::outlineOf(square);
    withNan.vertices.insert(withNan.vertices.begin() + 2, headless::cornerVertex(nan, 7.0));
    withNan.vertices.insert(withNan.vertices.begin() + 1, headless::cornerVertex(inf, -inf));
    MaskOutline withBadHandles = scan_reference::outlineOf(square);
    withBadHandles.vertices[0].tan_out_x = inf;
    withBadHandles.vertices[1].tan_in_y = nan;
    for (const MaskOutline &o : {withNan, withBadHandles}) {
        const std::vector<double> got = outlineCoverage(o, rect, PF_Quality_HI);
        ASSERT_EQ(got.size(), squareCoverage.size());
        for (std::size_t i = 0; i < got.size(); ++i) ASSERT_NEAR(got[i], squareCoverage[i], 1e-9);
    }

    // Handles near the end of the double range, sweeping the curve far across the box: subdivision
    // and clipping stay bounded and every value stays a fraction.
    MaskOutline sweeping = scan_reference::outlineOf(square);
    sweeping.vertices[0].tan_out_x = 1e300;
    sweeping.vertices[0].tan_out_y = -1e300;
    sweeping.vertices[2].tan_in_x = -1e300;
    sweeping.vertices[2].tan_out_x = std::numeric_limits<double>::max();
    sweeping.vertices[3].tan_in_x = -std::numeric_limits<double>::max();
    for (PF_Quality q : {PF_Quality_HI, PF_Quality_LO}) {
        for (double v : outlineCoverage(sweeping, rect, q)) {
            ASSERT_GE(v, 0.0);
            ASSERT_LE(v, 1.0);
        }
    }
    // Every vertex unusable: nothing covered.
    MaskOutline allNan = headless::polygonOutline({nan, nan, nan, 1.0, 2.0, inf});
    EXPECT_EQ(scan_reference::sum(outlineCoverage(allNan, rect, PF_Quality_HI)), 0.0);
}

// A vertex 1e269 pixels off makes its two sides nearly level: where the box's clip cuts them must be
// worked out from their near ends, or the cut lands as far off as the vertex and the pixels inside
// depend on which box was asked for. Here every pixel of every box is wholly inside the outline.
TEST(ScanConversionRobustness, SidesFromAFarVertexAreCutWhereTheyCrossTheBox) {
    const std::vector<Pt> quad{{-7.9140578904677879e+269, -2.4583437459027152e+255},
                               {12.890625, 28.953125},
                               {13.421875, -2.515625},
                               {-15.953125, -15.359375}};
    for (const PF_Rect &rect : {PF_Rect{0, 0, 6, 14}, PF_Rect{3, 9, 6, 12}, PF_Rect{2, 0, 5, 14}}) {
        for (PF_Quality q : {PF_Quality_HI, PF_Quality_LO}) {
            const std::vector<double> got = outlineCoverage(scan_reference::outlineOf(quad), rect, q);
            ASSERT_EQ(got.size(), static_cast<std::size_t>((rect.right - rect.left) * (rect.bottom - rect.top)));
            for (std::size_t i = 0; i < got.size(); ++i)
                ASSERT_NEAR(got[i], 1.0, 1e-9) << "box " << rect.left << "," << rect.top << " pixel " << i;
        }
    }
}

}  // namespace

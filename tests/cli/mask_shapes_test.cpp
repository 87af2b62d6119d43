/*
 * Outlines built from numbers are checked in two ways: by the area they cover once scan converted,
 * and by their vertices, where a doubled point would show in the count. The last test goes through
 * parseMaskSpec, the text form of the same shapes, and checks the vertex counts of good specs and
 * a UsageError for each malformed one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <vector>

#include "headless/raster/scan_conversion.h"
#include "renderer/cli/cli_options.h"
#include "renderer/cli/masks/mask_shapes.h"
#include "renderer/cli/masks/mask_argument.h"

namespace {

using headless::MaskOutline;

// The area the host's scan conversion gives the outline inside a 200 x 200 box.
double scannedArea(const MaskOutline &outline) {
    // Edge pixels count by the fraction covered, so the sum is the area in pixels. A shape must
    // lie inside the box, or the part outside would be missing from the sum.
    const std::vector<double> coverage = headless::outlineCoverage(outline, PF_Rect{0, 0, 200, 200}, PF_Quality_HI);
    return std::accumulate(coverage.begin(), coverage.end(), 0.0);
}

TEST(MaskShapes, AreasMatchTheShapesTheyStandFor) {
    // The cubic quarter circle bulges out by at most 0.03 % of its radius.
    const double pi = std::acos(-1.0);
    const struct {
        const char *name;
        MaskOutline outline;
        // Worked out by geometry. Each corner of radius 15 loses 225 - pi * 225 / 4, so four lose
        // (4 - pi) * 225, about 193. A radius of 500 on an 80 x 80 box is cut to half the side,
        // 40, which leaves a circle of pi * 1600.
        double area;
    } rows[] = {
        {"rectangle", vellora_render::roundedRectOutline(20, 30, 100, 60, 0), 6000.0},
        {"rounded rectangle", vellora_render::roundedRectOutline(20, 30, 100, 60, 15), 6000.0 - (4 - pi) * 225},
        {"radius clamped to a circle", vellora_render::roundedRectOutline(50, 50, 80, 80, 500), pi * 1600},
        {"ellipse", vellora_render::ellipseOutline(100, 90, 70, 40), pi * 70 * 40},
    };
    // The tolerance is 0.1 % of the area, 6 pixels for the plain rectangle. A bulge of 0.03 % in
    // radius adds at most about 0.06 % in area, so it fits.
    for (const auto &row : rows) EXPECT_NEAR(scannedArea(row.outline), row.area, row.area * 1e-3) << row.name;
}

TEST(MaskShapes, RoundedCornersMeetTheSidesWithoutDuplicateVertices) {
    // Each rounded corner has two vertices, one where the curve leaves each side. With height 60
    // and radius 30 the upright sides have length 60 - 2 * 30 = 0, their ends coincide and 8
    // becomes 6; on the 60 x 60 square all four sides vanish and 4 remain.
    EXPECT_EQ(vellora_render::roundedRectOutline(0, 0, 100, 60, 10).vertices.size(), 8u);
    EXPECT_EQ(vellora_render::roundedRectOutline(0, 0, 100, 60, 30).vertices.size(), 6u);  // short sides vanish
    EXPECT_EQ(vellora_render::roundedRectOutline(0, 0, 60, 60, 30).vertices.size(), 4u);
    const MaskOutline plain = vellora_render::roundedRectOutline(0, 0, 100, 60, 0);
    ASSERT_EQ(plain.vertices.size(), 4u);
    EXPECT_EQ(plain.vertices[0].x, 0.0);
    EXPECT_EQ(plain.vertices[1].x, 100.0);  // clockwise on screen
    EXPECT_EQ(plain.vertices[2].y, 60.0);
}

TEST(MaskSpec, ReadsEachKindAndRefusesMalformedSpecs) {
    EXPECT_EQ(vellora_render::parseMaskSpec("rect:1,2,3,4").outlineAt(0, 24).vertices.size(), 4u);
    EXPECT_EQ(vellora_render::parseMaskSpec("rect:1,2,30,40,5").outlineAt(0, 24).vertices.size(), 8u);
    EXPECT_EQ(vellora_render::parseMaskSpec("ellipse:10,10,5,3").outlineAt(0, 24).vertices.size(), 4u);
    EXPECT_EQ(vellora_render::parseMaskSpec("svg:M0 0 L5 0 L5 5Z").outlineAt(0, 24).vertices.size(), 3u);
    // The last two hold only finite numbers, but their edges are not: 1e308 + 1e308 passes the
    // largest double, about 1.8e308. Checking each number alone would let them through.
    const char *refused[] = {"rect:1,2,3",       "rect:1,2,3,4,5,6", "rect:1,2,3,x",    "rect:1,2,3,4junk",
                             "rect:1,2,-3,4",    "rect:1,2,3,0",     "rect:1,2,3,4,-1", "rect:1,2,3,nan",
                             "rect:1,,3,4",      "rect:",            "ellipse:1,2,3",   "ellipse:1,2,0,3",
                             "ellipse:1,2,inf,3", "circle:1,2,3",    "rect",            "svg:M 0 0 A 1 1 0 0 0 5 5",
                             "RECT:1,2,3,4",     "rect: 1,2,3,4",    "rect:1e308,0,1e308,4",
                             "ellipse:0,-1e308,1,1e308"};
    for (const char *spec : refused) EXPECT_THROW(vellora_render::parseMaskSpec(spec), vellora_render::UsageError) << spec;
}

}  // namespace

#include <gtest/gtest.h>

#include <string>

#include "effect/optics/lens_normal.h"
#include "optics_test_fields.h"

namespace {

using optics_test::emptyField;
using optics_test::setPixel;
using vellora::VelloraMaskField;
using vellora::velloraLightInwardDistance;

// A 3 x 3 neighbourhood, rows top to bottom, evaluated at its centre.
struct NeighbourhoodCase {
    std::string name;
    double distance[9];
    double coverage[9];
    double expected;
};

VelloraMaskField neighbourhoodField(const double (&distance)[9], const double (&coverage)[9]) {
    VelloraMaskField f = emptyField(3, 3);
    for (long i = 0; i < 9; ++i) setPixel(f, i % 3, i / 3, coverage[i], distance[i]);
    return f;
}

TEST(LightInwardDistance, SmoothsShallowPixelsAndCorrectsForPartialCoverage) {
    const NeighbourhoodCase cases[] = {
        {"deeper than 10: its own distance, whatever the neighbours",
         {0, 0, 0, 0, 12, 0, 0, 0, 0}, {1, 1, 1, 1, 1, 1, 1, 1, 1}, 12.0},
        {"just deeper than 10 is not smoothed",
         {8, 10, 10, 8, 10.5, 10, 8, 10, 10}, {1, 1, 1, 1, 1, 1, 1, 1, 1}, 10.5},
        // (4 x 8 + 8 x 10 + 4 x 10) / 16
        {"exactly 10 is smoothed",
         {8, 10, 10, 8, 10, 10, 8, 10, 10}, {1, 1, 1, 1, 1, 1, 1, 1, 1}, 9.5},
        {"full pixel on a straight bottom edge",
         {2, 2, 2, 1, 1, 1, 0, 0, 0}, {1, 1, 1, 1, 1, 1, 0, 0, 0}, 1.0},
        {"all nine taps outside", {0, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0, 0}, 0.0},
        {"just outside, below an edge row",
         {1, 1, 1, 0, 0, 0, 0, 0, 0}, {1, 1, 1, 0, 0, 0, 0, 0, 0}, 0.25},
        {"half covered edge pixels count one half",
         {1, 1, 1, 1, 1, 1, 1, 1, 1}, {0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5}, 0.5},
        {"coverage 0.001 is outside",
         {1, 1, 1, 1, 1, 1, 1, 1, 1}, {0.001, 0.001, 0.001, 0.001, 0.001, 0.001, 0.001, 0.001, 0.001}, 0.0},
        {"the uncovered part never makes a tap negative",
         {0, 0, 0, 0, 0.25, 0, 0, 0, 0}, {1, 1, 1, 1, 0.5, 1, 1, 1, 1}, 0.0},
        // Only the centre is inside: 4 x (2 - 0.25) / 16.
        {"a lone partly covered pixel",
         {0, 0, 0, 0, 2, 0, 0, 0, 0}, {0, 0, 0, 0, 0.75, 0, 0, 0, 0}, 0.4375},
    };
    for (const NeighbourhoodCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(velloraLightInwardDistance(neighbourhoodField(c.distance, c.coverage), 1, 1), c.expected);
    }
}

TEST(LightInwardDistance, MissingRastersReadAsOutside) {
    const double distance[9] = {3, 3, 3, 3, 3, 3, 3, 3, 3};
    const double coverage[9] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
    VelloraMaskField noDistance = neighbourhoodField(distance, coverage);
    noDistance.distance.clear();
    EXPECT_EQ(velloraLightInwardDistance(noDistance, 1, 1), 0.0);

    VelloraMaskField noCoverage = neighbourhoodField(distance, coverage);
    noCoverage.coverage.clear();
    EXPECT_EQ(velloraLightInwardDistance(noCoverage, 1, 1), 0.0);

    // A deep pixel needs no coverage.
    noCoverage.distance[4] = 11;
    EXPECT_EQ(velloraLightInwardDistance(noCoverage, 1, 1), 11.0);
}

TEST(LightInwardDistance, PositionsBeyondTheLayerReadItsEdge) {
    // Column 0 holds distances 3, 2, 1 with coverage 1, 0.5, 1; everything else is outside.
    const double distance[9] = {3, 0, 0, 2, 0, 0, 1, 0, 0};
    const double coverage[9] = {1, 0, 0, 0.5, 0, 0, 1, 0, 0};
    VelloraMaskField f = neighbourhoodField(distance, coverage);
    // Far above and to the left every tap is pixel (0, 0).
    EXPECT_DOUBLE_EQ(velloraLightInwardDistance(f, -5, -5), 3.0);
    // Left of the middle row all three columns read column 0: taps 3, 1.5, 1 weighted 4, 8, 4.
    EXPECT_DOUBLE_EQ(velloraLightInwardDistance(f, -1, 1), (4 * 3 + 8 * 1.5 + 4 * 1) / 16.0);
    // A deep edge pixel is returned as it is from beyond the layer too.
    f.distance[3] = 12;
    EXPECT_DOUBLE_EQ(velloraLightInwardDistance(f, -3, 1), 12.0);
}

// Only the Windows code paths place a raster inside a larger layer.
TEST(LightInwardDistance, PixelsOfTheLayerOutsideTheRasterAreOutside) {
    if constexpr (!vellora::kWindowsPaths) GTEST_SKIP() << "Windows code paths only";
    // A 3 x 3 raster of full pixels at distance 1, placed at (10, 20) of a 40 x 40 layer.
    VelloraMaskField f = emptyField(3, 3, 10, 20, 40, 40);
    for (long y = 20; y < 23; ++y)
        for (long x = 10; x < 13; ++x) setPixel(f, x, y, 1.0, 1.0);
    EXPECT_DOUBLE_EQ(velloraLightInwardDistance(f, 11, 21), 1.0);
    // Left of the raster: only the right column of taps (weights 1, 2, 1) is inside.
    EXPECT_DOUBLE_EQ(velloraLightInwardDistance(f, 9, 21), 4 / 16.0);
    EXPECT_DOUBLE_EQ(velloraLightInwardDistance(f, 5, 21), 0.0);
}

}  // namespace

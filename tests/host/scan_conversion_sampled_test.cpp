// Rows sampled instead of swept (rows too tangled for the exact sweep, and outlines so crowded that
// every row is): random self-crossing polygons of either orientation, every row sampled, against the
// independent per-pixel reference of the exact non-zero area. Also the crossing order the sampling
// and the draft quality rely on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "headless/raster/crowded_rows.h"
#include "headless/raster/line_crossings.h"
#include "headless/raster/polygon_edges.h"
#include "headless/raster/row_accumulator.h"
#include "headless/raster/sampled_row.h"
#include "scan_reference.h"
#include "scan_winding_reference.h"

namespace {

using scan_reference::Pt;

std::vector<Pt> randomPolygon(std::mt19937_64 &engine, int vertices, const PF_Rect &box) {
    // Uniform from the engine's bits, which the standard fixes, so the cases are the same everywhere.
    auto uniform = [&engine](double lo, double hi) { return lo + (hi - lo) * (double(engine() >> 11) * 0x1.0p-53); };
    std::vector<Pt> p(static_cast<std::size_t>(vertices));
    for (Pt &q : p) q = Pt{uniform(box.left - 1.5, box.right + 1.5), uniform(box.top - 1.5, box.bottom + 1.5)};
    return p;
}

std::vector<double> sampledCoverage(const std::vector<Pt> &polygon, const PF_Rect &box) {
    headless::OutlinePolygon outline;
    for (const Pt &q : polygon) outline.push_back(headless::OutlinePoint{q.x, q.y});
    headless::ActiveEdgeTable table(headless::edgesByTop(outline));
    headless::RowAccumulator row(box.left, box.right);
    headless::SampledRow sampled;
    std::vector<double> out, line(static_cast<std::size_t>(box.right - box.left));
    for (long y = box.top; y < box.bottom; ++y) {
        const std::vector<const headless::Edge *> &edges = table.edgesOverlapping(double(y), double(y) + 1.0);
        row.clear();
        sampled.add(edges, double(y), headless::sampleLines(edges.size(), box.right - box.left), box.left - 2.0,
                    box.right + 2.0, &row);
        row.coverage(line.data());
        out.insert(out.end(), line.begin(), line.end());
    }
    return out;
}

TEST(SampledRows, RandomSelfCrossingPolygonsStayWithinA256thOfTheExactArea) {
    const PF_Rect box{0, 0, 16, 12};
    const long width = box.right - box.left;
    struct Case {
        int vertices;
        bool reversed;  // the other orientation: negative windings, the same non-zero region
    };
    const Case cases[] = {{6, false}, {6, true}, {20, false}, {20, true}, {60, false}, {60, true}};
    std::mt19937_64 engine(20261218);
    double worstRow = 0.0, worstPixel = 0.0;
    for (const Case &c : cases) {
        for (int trial = 0; trial < 12; ++trial) {
            std::vector<Pt> polygon = randomPolygon(engine, c.vertices, box);
            if (c.reversed) std::reverse(polygon.begin(), polygon.end());
            SCOPED_TRACE(std::to_string(c.vertices) + (c.reversed ? " reversed" : "") + " #" + std::to_string(trial));
            const std::vector<double> got = sampledCoverage(polygon, box);
            const std::vector<double> want = scan_winding_reference::nonZeroCoverage(polygon, box);
            ASSERT_EQ(got.size(), want.size());
            for (long y = 0; y < box.bottom - box.top; ++y) {
                // The mean error of the row's pixels, and each pixel on its own within a coarser bound: a
                // band's line misjudges only the area around the vertices and crossings inside the band.
                double error = 0.0;
                for (long x = 0; x < width; ++x) {
                    const double d = std::fabs(got[std::size_t(y * width + x)] - want[std::size_t(y * width + x)]);
                    EXPECT_LT(d, 1.0 / 64.0) << "pixel (" << x << ", " << y << ")";
                    error += d;
                    worstPixel = std::max(worstPixel, d);
                }
                EXPECT_LE(error / width, 1.0 / 256.0) << "row " << y;
                worstRow = std::max(worstRow, error / width);
            }
        }
    }
    std::printf("worst row mean error %.6f, worst pixel %.6f\n", worstRow, worstPixel);
    EXPECT_GT(worstPixel, 0.0) << "every row came out exact: the case no longer tests the sampling";
}

std::vector<double> crowdedCoverage(const std::vector<Pt> &polygon, const PF_Rect &box) {
    headless::OutlinePolygon outline;
    for (const Pt &q : polygon) outline.push_back(headless::OutlinePoint{q.x, q.y});
    std::vector<double> out;
    long expected = box.top;
    headless::CrowdedRows().cover(headless::edgesByTop(outline), box, [&](long y, const double *coverage) {
        EXPECT_EQ(y, expected++);
        out.insert(out.end(), coverage, coverage + (box.right - box.left));
    });
    return out;
}

// Upright sides at multiples of 1/8 across and corners at multiples of 1/4 down, each upright side
// split by a pass-through vertex that lies exactly on one of the sampled lines: the crowded way's
// 8 points across and 4 lines down each pixel then see exactly the true area, so every pixel must
// match the reference; a side lost or counted twice at the vertex would leave its line wrong from
// there to the right.
std::vector<Pt> uprightScribble(std::mt19937_64 &engine) {
    auto across = [&engine] { return double(engine() % 144) / 8.0 - 1.0; };
    auto down = [&engine] { return double(engine() % 56) / 4.0 - 1.0; };
    std::vector<Pt> corners;
    const double x0 = across();
    double y = down();
    corners.push_back(Pt{x0, y});
    for (int k = 0; k < 6; ++k) {
        corners.push_back(Pt{across(), y});
        y = down();
        corners.push_back(Pt{corners.back().x, y});
    }
    corners.push_back(Pt{x0, y});
    std::vector<Pt> p;
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const Pt &a = corners[i], &b = corners[(i + 1) % corners.size()];
        p.push_back(a);
        // The line a quarter above the lower end (lines lie at 1/8 + multiples of 1/4).
        if (a.x == b.x && std::fabs(b.y - a.y) >= 0.5) p.push_back(Pt{a.x, std::max(a.y, b.y) - 0.375});
    }
    return p;
}

TEST(SampledRows, CrowdedOutlinesComeCloseToTheExactAreaAndLoseNoSideAtAVertex) {
    const PF_Rect box{0, 0, 16, 12};
    const long width = box.right - box.left;
    std::mt19937_64 engine(77);
    for (int trial = 0; trial < 30; ++trial) {
        const std::vector<Pt> polygon = uprightScribble(engine);
        SCOPED_TRACE("upright #" + std::to_string(trial));
        const std::vector<double> got = crowdedCoverage(polygon, box);
        const std::vector<double> want = scan_winding_reference::nonZeroCoverage(polygon, box);
        ASSERT_EQ(got.size(), want.size());
        for (std::size_t i = 0; i < got.size(); ++i) ASSERT_NEAR(got[i], want[i], 1e-9) << "pixel (" << i % width << ", " << i / width << ")";
    }
    // Random slanted sides: 32 points per pixel put each row within a few hundredths on average.
    for (int trial = 0; trial < 16; ++trial) {
        std::vector<Pt> polygon = randomPolygon(engine, 40, box);
        if (trial % 2) std::reverse(polygon.begin(), polygon.end());
        SCOPED_TRACE("random #" + std::to_string(trial));
        const std::vector<double> got = crowdedCoverage(polygon, box);
        const std::vector<double> want = scan_winding_reference::nonZeroCoverage(polygon, box);
        for (long y = 0; y < box.bottom - box.top; ++y) {
            double error = 0.0;
            for (long x = 0; x < width; ++x) error += std::fabs(got[std::size_t(y * width + x)] - want[std::size_t(y * width + x)]);
            EXPECT_LE(error / width, 1.0 / 8.0) << "row " << y;
        }
    }
}

TEST(SampledRows, OnlyOutlinesThatCrowdTheRowsAreTakenForCrowded) {
    auto edgesOf = [](const std::vector<Pt> &polygon) {
        headless::OutlinePolygon outline;
        for (const Pt &q : polygon) outline.push_back(headless::OutlinePoint{q.x, q.y});
        return headless::edgesByTop(outline);
    };
    std::mt19937_64 engine(3);
    const PF_Rect layer{0, 0, 256, 256};
    // Random corners over 256 x 256: about 85 side-rows per corner, so 4 per pixel at 3100 corners
    // (and the million side-rows in all at 12000).
    EXPECT_FALSE(headless::crowdedOutline(edgesOf(randomPolygon(engine, 2000, layer)), layer));
    EXPECT_FALSE(headless::crowdedOutline(edgesOf(randomPolygon(engine, 8000, layer)), layer));
    EXPECT_TRUE(headless::crowdedOutline(edgesOf(randomPolygon(engine, 30000, layer)), layer));
    // Many sides in a small box are still too little work in all to count as crowded.
    EXPECT_FALSE(headless::crowdedOutline(edgesOf(randomPolygon(engine, 30000, PF_Rect{0, 0, 16, 12})), PF_Rect{0, 0, 16, 12}));
}

TEST(SampledRows, CrossingOrderSortsAnySpreadOfPlaces) {
    struct Case {
        std::string name;
        std::vector<double> xs;
    };
    std::mt19937_64 engine(5);
    std::vector<double> spread, bunched, outside;
    for (int i = 0; i < 5000; ++i) {
        spread.push_back(double(engine() % 100000) * 1e-3);  // [0, 100): many per bucket, many buckets
        bunched.push_back(42.0 + double(engine() % 1000) * 1e-12);  // all in one bucket
        outside.push_back(double(engine() % 4000) - 2000.0);  // mostly beyond [lo, hi]
    }
    const Case cases[] = {{"few", {3.5, 1.0, 2.25}}, {"spread", spread}, {"bunched", bunched}, {"outside", outside}};
    const headless::Edge edge{0, 0, 1, 1, 1};
    headless::CrossingOrder order;
    for (const Case &c : cases) {
        std::vector<headless::LineCrossing> crossings;
        for (double x : c.xs) crossings.push_back(headless::LineCrossing{x, &edge});
        order.sort(&crossings, 0.0, 100.0);
        std::vector<double> want = c.xs, got;
        std::sort(want.begin(), want.end());
        for (const headless::LineCrossing &lc : crossings) got.push_back(lc.x);
        EXPECT_EQ(got, want) << c.name;
    }
}

}  // namespace

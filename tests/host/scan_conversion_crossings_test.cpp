// Exact areas of the host's scan conversion where sides cross, overlap and meet: every pixel of many
// small tangled outlines against an independent per-pixel reference, and the bounded fallback for
// rows tangled beyond the sweep's budget.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "headless/raster/crossing_sweep.h"
#include "headless/raster/order_changes.h"
#include "headless/raster/polygon_edges.h"
#include "headless/raster/row_accumulator.h"
#include "headless/raster/scan_conversion.h"
#include "scan_reference.h"
#include "scan_winding_reference.h"

namespace {

using scan_reference::Pt;

class Random {
public:
    explicit Random(std::uint64_t seed) : engine_(seed) {}
    // Uniform in [lo, hi); the engine's output is fixed by the standard, so the cases are too.
    double uniform(double lo, double hi) { return lo + (hi - lo) * (double(engine_() >> 11) * 0x1.0p-53); }
    int below(int n) { return int(engine_() % std::uint64_t(n)); }

private:
    std::mt19937_64 engine_;
};

const PF_Rect kBox{0, 0, 10, 8};

// Vertices anywhere in and around the box: crossings at arbitrary heights.
std::vector<Pt> scribble(Random &random) {
    std::vector<Pt> p(std::size_t(3 + random.below(12)));
    for (Pt &q : p) q = Pt{random.uniform(-2.0, 12.0), random.uniform(-2.0, 10.0)};
    return p;
}

// Vertices on a half-pixel grid: sides along pixel borders, vertices on row borders and centres,
// sides that coincide or run back over themselves, repeated vertices, several sides through a point.
std::vector<Pt> gridScribble(Random &random) {
    std::vector<Pt> p(std::size_t(3 + random.below(12)));
    for (Pt &q : p) q = Pt{0.5 * random.below(23) - 0.5, 0.5 * random.below(19) - 0.5};
    return p;
}

// A star polygon {n / m} drawn in one stroke: nested windings up to m at the centre.
std::vector<Pt> star(Random &random) {
    const int n = 5 + random.below(9), m = 2 + random.below((n - 1) / 2);
    const double cx = random.uniform(3.0, 7.0), cy = random.uniform(2.5, 5.5), r = random.uniform(2.0, 6.0);
    const double turn = random.uniform(0.0, 6.3);
    std::vector<Pt> p;
    for (int k = 0; k < n; ++k) {
        const double a = turn + 2.0 * std::acos(-1.0) * double(k * m % n) / n;
        p.push_back(Pt{cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return p;
}

// Spokes out and back from one hub, some reversed: many sides meet at the hub, and pass-through,
// turning and crossing vertices share one height there.
std::vector<Pt> pinwheel(Random &random) {
    const Pt hub{double(2 + random.below(6)) + 0.5 * random.below(2), double(2 + random.below(4)) + 0.5 * random.below(2)};
    std::vector<Pt> p;
    const int spokes = 2 + random.below(5);
    for (int k = 0; k < spokes; ++k) {
        p.push_back(hub);
        const double a = random.uniform(0.0, 6.3), r = random.uniform(1.0, 5.0);
        p.push_back(Pt{hub.x + r * std::cos(a), hub.y + r * std::sin(a)});
        p.push_back(Pt{hub.x + r * std::cos(a + 0.7), hub.y + r * std::sin(a + 0.7)});
    }
    return p;
}

TEST(ScanConversionCrossings, TangledOutlinesKeepTheExactNonZeroAreaOfEveryPixel) {
    struct Family {
        std::string name;
        std::vector<Pt> (*make)(Random &);
    };
    const Family families[] = {{"scribble", scribble}, {"grid scribble", gridScribble}, {"star", star}, {"pinwheel", pinwheel}};
    Random random(20240611);
    for (const Family &family : families) {
        for (int trial = 0; trial < 150; ++trial) {
            const std::vector<Pt> polygon = family.make(random);
            SCOPED_TRACE(family.name + " #" + std::to_string(trial));
            const std::vector<double> got =
                headless::outlineCoverage(scan_reference::outlineOf(polygon), kBox, PF_Quality_HI);
            const std::vector<double> want = scan_winding_reference::nonZeroCoverage(polygon, kBox);
            ASSERT_EQ(got.size(), want.size());
            for (std::size_t i = 0; i < got.size(); ++i)
                ASSERT_NEAR(got[i], want[i], 1e-9) << "pixel (" << i % 10 << ", " << i / 10 << ")";
        }
    }
}

// A convex polygon of 20000 sides: its top rows hold hundreds of sides and no crossing, so they are
// counted before the sweep and must still come out exact.
TEST(ScanConversionCrossings, ManySidesInARowWithoutCrossingsStayExact) {
    const double cx = 160.3, cy = 155.7, r = 150.0;
    std::vector<Pt> polygon;
    for (int k = 0; k < 20000; ++k) {
        const double a = 2.0 * std::acos(-1.0) * k / 20000.0;
        polygon.push_back(Pt{cx + r * std::sin(a), cy - r * std::cos(a)});
    }
    const PF_Rect rect{80, 5, 241, 9};
    const std::vector<double> got = headless::outlineCoverage(scan_reference::outlineOf(polygon), rect, PF_Quality_HI);
    const std::vector<double> want = scan_reference::convexCoverage(polygon, rect);
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) ASSERT_NEAR(got[i], want[i], 1e-9) << "pixel index " << i;
    EXPECT_GT(scan_reference::sum(got), 100.0);
}

TEST(ScanConversionCrossings, OrderChangesCountTheCrossingsOfSidesThroughTheRow) {
    // n sides from (i, 0) to (n - 1 - i, 1): every pair crosses inside the row.
    auto fan = [](int n) {
        std::vector<headless::Edge> edges;
        for (int i = 0; i < n; ++i) edges.push_back(headless::Edge{double(i), 0.0, double(n - 1 - i), 1.0, 1});
        return edges;
    };
    struct Case {
        std::string name;
        std::vector<headless::Edge> edges;
        std::size_t enough, want;
    };
    const Case cases[] = {
        {"two crossing", {{0, 0, 2, 1, 1}, {2, 0, 0, 1, -1}}, 100, 1},
        {"two parallel", {{0, 0, 2, 1, 1}, {1, 0, 3, 1, -1}}, 100, 0},
        {"crossing below the row", {{0, 0, 2, 4, 1}, {2, 0, 0, 4, -1}}, 100, 0},
        {"fan of 40", fan(40), 10000, 40 * 39 / 2},
        {"fan of 40, counted up to 100", fan(40), 100, 100},
    };
    for (const Case &c : cases) {
        std::vector<const headless::Edge *> row;
        for (const headless::Edge &e : c.edges) row.push_back(&e);
        headless::OrderChanges changes;
        const std::size_t got = changes.count(row, 0.0, 1.0, c.enough);
        if (c.want < c.enough) {
            EXPECT_EQ(got, c.want) << c.name;
        } else {
            EXPECT_GE(got, c.enough) << c.name;
        }
    }
}

// 1200 sides zigzagging through one pixel row between random places above and below it: a large share
// of their 7.2e5 pairs cross inside the row, and counting them shows the row past the sweep's budget
// before it starts.
std::vector<Pt> tangledRow(Random &random) {
    std::vector<Pt> p;
    for (int k = 0; k < 600; ++k) {
        p.push_back(Pt{random.uniform(0.0, 8.0), 0.5});
        p.push_back(Pt{random.uniform(0.0, 8.0), 2.5});
    }
    return p;
}

// A comb of 1000 teeth hanging into one pixel row, every tip at a height of its own near the bottom:
// nothing crosses, but each tip reorders the sides, so the sweep runs out of budget part way through
// the tips, after it has already placed much of the teeth.
std::vector<Pt> combRow(Random &random) {
    std::vector<Pt> p;
    for (int k = 0; k < 1000; ++k) {
        p.push_back(Pt{8.0 * k / 1000.0, 0.5});
        p.push_back(Pt{8.0 * (k + 0.5) / 1000.0, random.uniform(1.8, 1.95)});
    }
    p.push_back(Pt{8.0, 0.5});
    p.push_back(Pt{8.0, 0.0});
    p.push_back(Pt{0.0, 0.0});
    return p;
}

std::vector<double> sweptRow(const std::vector<Pt> &polygon, std::size_t workPerSide, bool *finished) {
    headless::OutlinePolygon outline;
    for (const Pt &q : polygon) outline.push_back(headless::OutlinePoint{q.x, q.y});
    headless::ActiveEdgeTable table(headless::edgesByTop(outline));
    const std::vector<const headless::Edge *> &row = table.edgesOverlapping(1.0, 2.0);
    headless::RowAccumulator accumulator(0, 8);
    headless::CrossingSweep sweep(workPerSide);
    *finished = sweep.addRow(row, 1.0, 2.0, &accumulator);
    std::vector<double> coverage(8);
    accumulator.coverage(coverage.data());
    return coverage;
}

TEST(ScanConversionCrossings, RowsPastTheBudgetAreSampledCloseToTheirExactArea) {
    struct Case {
        std::string name;
        std::vector<Pt> (*make)(Random &);
    };
    const Case cases[] = {{"tangled", tangledRow}, {"comb", combRow}};
    Random random(7);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Pt> polygon = c.make(random);
        bool finished = true;
        sweptRow(polygon, headless::kSweepWorkPerSide, &finished);
        EXPECT_FALSE(finished) << "the sweep kept going past its budget";
        const std::vector<double> exact = sweptRow(polygon, std::numeric_limits<std::size_t>::max(), &finished);
        ASSERT_TRUE(finished);

        const std::vector<double> got =
            headless::outlineCoverage(scan_reference::outlineOf(polygon), PF_Rect{0, 1, 8, 2}, PF_Quality_HI);
        ASSERT_EQ(got.size(), exact.size());
        double total = 0.0, exactTotal = 0.0;
        for (std::size_t x = 0; x < got.size(); ++x) {
            EXPECT_NEAR(got[x], exact[x], 0.02) << "column " << x;
            total += got[x];
            exactTotal += exact[x];
        }
        EXPECT_NEAR(total, exactTotal, 0.03);
        EXPECT_GT(exactTotal, 1.0);
        EXPECT_LT(exactTotal, 7.9);
    }
}

}  // namespace

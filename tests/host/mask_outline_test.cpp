// Mask outlines as the headless host keeps them: how segments and vertices are numbered, and how a
// keyframed outline moves over time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

#include "headless/mask_keyframes.h"
#include "headless/raster/mask_outline.h"

namespace {

using headless::AnimatedMask;
using headless::MaskOutline;
using headless::smoothVertex;

TEST(MaskOutline, SegmentsAndVertexIndicesFollowTheOpenFlag) {
    struct Case {
        int vertices;
        bool open;
        long segments;
    };
    const Case cases[] = {{4, false, 4}, {4, true, 3}, {1, false, 1}, {1, true, 0}, {0, false, 0}, {0, true, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.vertices) + (c.open ? " open" : " closed"));
        MaskOutline o;
        o.open = c.open;
        for (int i = 0; i < c.vertices; ++i) o.vertices.push_back(smoothVertex(i, 10 * i, -1, -2, 3, 4 + i));
        EXPECT_EQ(headless::outlineSegmentCount(o), c.segments);
        PF_PathVertex v{};
        for (long i = 0; i <= c.segments && c.vertices > 0; ++i) {
            ASSERT_TRUE(headless::outlineVertexAt(o, i, &v));
            // The index after a closed outline's last vertex is its first vertex again.
            EXPECT_EQ(v.x, double(i % c.vertices));
            EXPECT_EQ(v.tan_out_y, 4.0 + double(i % c.vertices));
        }
        EXPECT_FALSE(headless::outlineVertexAt(o, c.segments + 1, &v));
        EXPECT_FALSE(headless::outlineVertexAt(o, -1, &v));
    }
}

class AnimatedMaskTest : public ::testing::Test {
protected:
    AnimatedMaskTest() {
        mask.setOpen(true);
        // Keys added out of time order.
        mask.addKeyframe(3.0, {smoothVertex(30, 40, 2, 4, 6, 8), smoothVertex(-10, 0, 0, 0, 0, 0)});
        mask.addKeyframe(1.0, {smoothVertex(10, 20, 0, 0, 2, 4), smoothVertex(0, 100, -4, -8, 0, 0)});
    }
    AnimatedMask mask;
};

TEST_F(AnimatedMaskTest, VerticesMoveLinearlyBetweenKeysAndHoldOutsideThem) {
    struct Case {
        double seconds;
        PF_PathVertex first, second;
    };
    const Case cases[] = {
        {-5.0, {10, 20, 0, 0, 2, 4}, {0, 100, -4, -8, 0, 0}},
        {1.0, {10, 20, 0, 0, 2, 4}, {0, 100, -4, -8, 0, 0}},
        {2.0, {20, 30, 1, 2, 4, 6}, {-5, 50, -2, -4, 0, 0}},
        {2.5, {25, 35, 1.5, 3, 5, 7}, {-7.5, 25, -1, -2, 0, 0}},
        {3.0, {30, 40, 2, 4, 6, 8}, {-10, 0, 0, 0, 0, 0}},
        {99.0, {30, 40, 2, 4, 6, 8}, {-10, 0, 0, 0, 0, 0}},
    };
    auto same = [](const PF_PathVertex &a, const PF_PathVertex &b) {
        return a.x == b.x && a.y == b.y && a.tan_in_x == b.tan_in_x && a.tan_in_y == b.tan_in_y &&
               a.tan_out_x == b.tan_out_x && a.tan_out_y == b.tan_out_y;
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.seconds);
        const MaskOutline o = mask.outlineAtSeconds(c.seconds);
        ASSERT_EQ(o.vertices.size(), 2u);
        EXPECT_TRUE(o.open);
        EXPECT_TRUE(same(o.vertices[0], c.first));
        EXPECT_TRUE(same(o.vertices[1], c.second));
    }
    // The host's time: current_time / time_scale seconds.
    EXPECT_EQ(mask.outlineAt(48, 24).vertices[0].x, 20.0);
    EXPECT_EQ(mask.outlineAt(5, 2).vertices[0].x, 25.0);
    EXPECT_EQ(mask.outlineAt(1000, 0).vertices[0].x, 10.0);
}

// Positions the mask file reader accepts (finite, of opposite sign) whose difference is beyond the
// largest double: between the keys the vertex still moves from one to the other.
TEST(AnimatedMask, KeysFurtherApartThanTheLargestDoubleStillMoveBetweenThem) {
    AnimatedMask mask;
    mask.addKeyframe(0.0, {smoothVertex(-1.5e308, 1.5e308, 0, 0, 0, 0), smoothVertex(1, 1, -1.5e308, 0, 0, 0)});
    mask.addKeyframe(1.0, {smoothVertex(1.5e308, -1.5e308, 0, 0, 0, 0), smoothVertex(1, 1, 1.5e308, 0, 0, 0)});
    const MaskOutline middle = mask.outlineAtSeconds(0.5);
    EXPECT_EQ(middle.vertices[0].x, 0.0);
    EXPECT_EQ(middle.vertices[0].y, 0.0);
    EXPECT_EQ(middle.vertices[1].tan_in_x, 0.0);
    EXPECT_DOUBLE_EQ(mask.outlineAtSeconds(0.25).vertices[0].x, -0.75e308);
}

TEST_F(AnimatedMaskTest, KeysMustKeepTheVertexCount) {
    EXPECT_THROW(mask.addKeyframe(2.0, {smoothVertex(0, 0, 0, 0, 0, 0)}), std::invalid_argument);
    EXPECT_THROW(mask.addKeyframe(std::nan(""), {smoothVertex(0, 0, 0, 0, 0, 0), smoothVertex(1, 1, 0, 0, 0, 0)}),
                 std::invalid_argument);
    EXPECT_EQ(mask.keyframeCount(), 2u);
    // A key at an existing time replaces it.
    mask.addKeyframe(3.0, {smoothVertex(50, 0, 0, 0, 0, 0), smoothVertex(0, 0, 0, 0, 0, 0)});
    EXPECT_EQ(mask.keyframeCount(), 2u);
    EXPECT_EQ(mask.outlineAtSeconds(2.0).vertices[0].x, 30.0);
}

// The same keys given in time order, in reverse and shuffled, with a time given twice (the later
// key wins), must move the outline identically.
TEST(AnimatedMask, KeysInAnyOrderGiveTheSameMotion) {
    const int keys = 40;
    auto keyed = [](int k, double shift) {
        return std::vector<PF_PathVertex>{smoothVertex(k * 3.0 + shift, 1, 0, 0, 0, 0), smoothVertex(-k, k * k, 0, 0, 1, 0)};
    };
    std::vector<int> ascending(keys), descending(keys), shuffled(keys);
    for (int k = 0; k < keys; ++k) {
        ascending[k] = k;
        descending[k] = keys - 1 - k;
        shuffled[k] = (k * 17) % keys;  // 17 is prime to 40: every key once
    }
    struct Case {
        const char *name;
        std::vector<int> order;
    };
    const Case cases[] = {{"ascending", ascending}, {"descending", descending}, {"shuffled", shuffled}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        AnimatedMask mask;
        // Key 7 first keyed with other vertices, then again in its turn: only the later one counts.
        mask.addKeyframe(7 * 0.5, keyed(7, 1000.0));
        for (int k : c.order) mask.addKeyframe(k * 0.5, keyed(k, 0.0));
        EXPECT_EQ(mask.keyframeCount(), std::size_t(keys));
        for (double t : {-3.0, 0.0, 0.25, 3.5, 3.75, 10.1, 19.5, 25.0}) {
            const MaskOutline o = mask.outlineAtSeconds(t);
            const double k = std::min(std::max(t / 0.5, 0.0), double(keys - 1));
            const double lo = std::floor(k), f = k - lo;
            ASSERT_EQ(o.vertices.size(), 2u);
            EXPECT_DOUBLE_EQ(o.vertices[0].x, 3.0 * k) << "at " << t;
            EXPECT_DOUBLE_EQ(o.vertices[1].y, lo * lo + f * ((lo + 1) * (lo + 1) - lo * lo)) << "at " << t;
        }
    }
}

TEST(AnimatedMask, AStillMaskIsTheSameAtEveryTime) {
    const AnimatedMask still(headless::circleOutline(5, 6, 7));
    for (double t : {-1.0, 0.0, 12.5}) {
        const MaskOutline o = still.outlineAtSeconds(t);
        ASSERT_EQ(o.vertices.size(), 4u);
        EXPECT_EQ(o.vertices[0].x, 12.0);
        EXPECT_FALSE(o.open);
    }
    EXPECT_TRUE(AnimatedMask().outlineAtSeconds(1.0).vertices.empty());
}

}  // namespace

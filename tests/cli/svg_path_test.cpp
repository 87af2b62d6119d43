/*
 * Feeds SVG path text to parseSvgPath and checks the mask outline it returns: vertices, tangent
 * handles and whether the outline is open. Handles are offsets from their vertex, so segmentPoint
 * adds them back to get cubic control points, and quadPoint supplies the reference curve for
 * quadratic input. Straight outlines go through corners, which flattens the vertices and also
 * insists on zero handles. The last test goes the other way and feeds text that must be refused
 * with a UsageError whose message names the reason. The tests share no state, so they can run in
 * any order.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "renderer/cli/cli_options.h"
#include "renderer/cli/masks/svg_path.h"

namespace {

using headless::MaskOutline;
using vellora_render::parseSvgPath;
using vellora_render::UsageError;

struct Pt {
    double x, y;
};

// The point at t on segment i of the outline (vertex i to vertex i + 1, the last back to the first).
Pt segmentPoint(const MaskOutline &o, std::size_t i, double t) {
    // The modulo makes the last vertex pair with the first: with three vertices, segment 2 runs
    // from vertex 2 back to vertex 0. The outline must not be empty, or the modulo divides by
    // zero.
    const PF_PathVertex &a = o.vertices[i], &b = o.vertices[(i + 1) % o.vertices.size()];
    const Pt p0{a.x, a.y}, p1{a.x + a.tan_out_x, a.y + a.tan_out_y}, p2{b.x + b.tan_in_x, b.y + b.tan_in_y},
        p3{b.x, b.y};
    const double s = 1.0 - t;
    return Pt{s * s * s * p0.x + 3 * s * s * t * p1.x + 3 * s * t * t * p2.x + t * t * t * p3.x,
              s * s * s * p0.y + 3 * s * s * t * p1.y + 3 * s * t * t * p2.y + t * t * t * p3.y};
}

Pt quadPoint(Pt p0, Pt q, Pt p1, double t) {
    const double s = 1.0 - t;
    return Pt{s * s * p0.x + 2 * s * t * q.x + t * t * p1.x, s * s * p0.y + 2 * s * t * q.y + t * t * p1.y};
}

// Returns x and y alternately, in vertex order, for exact comparison with a literal list. It only
// suits outlines without curves, since each non-zero handle is recorded as a failure.
std::vector<double> corners(const MaskOutline &o) {
    std::vector<double> xy;
    for (const PF_PathVertex &v : o.vertices) {
        xy.push_back(v.x);
        xy.push_back(v.y);
        EXPECT_EQ(v.tan_in_x, 0.0);
        EXPECT_EQ(v.tan_in_y, 0.0);
        EXPECT_EQ(v.tan_out_x, 0.0);
        EXPECT_EQ(v.tan_out_y, 0.0);
    }
    return xy;
}

TEST(SvgPath, StraightOutlinesInEveryNotationGiveTheSameCorners) {
    const std::vector<double> square = {10, 10, 90, 10, 90, 90, 10, 90};
    // The forms cover repeated pairs after M read as lines, relative commands, H and V, and
    // missing or extra spaces. Two of them draw back to (10, 10) before Z, and must still give
    // four vertices rather than five.
    const char *forms[] = {"M 10 10 L 90 10 L 90 90 L 10 90 Z",  "M10,10 90,10 90,90 10,90 z",
                           "m10 10 h80 v80 h-80 z",              "M 10 10 H 90 V 90 H 10 V 10 Z",
                           "M10 10L90 10L90 90L10 90L10 10Z",    "  M 10,10 l 80 0 l 0 80 l -80 0 Z  "};
    for (const char *data : forms) {
        const MaskOutline o = parseSvgPath(data);
        EXPECT_FALSE(o.open) << data;
        EXPECT_EQ(corners(o), square) << data;
    }
}

TEST(SvgPath, NumbersMayRunTogether) {
    // A minus sign or a second decimal point starts a new number: "10-5" is 10 and -5, and ".5.5"
    // is 0.5 and 0.5. The relative l then adds to (10, -5), giving (10.5, -4.5).
    const MaskOutline o = parseSvgPath("M0,0L10-5l.5.5Z");
    EXPECT_EQ(corners(o), (std::vector<double>{0, 0, 10, -5, 10.5, -4.5}));
}

TEST(SvgPath, WithoutZTheOutlineIsOpen) {
    const MaskOutline o = parseSvgPath("M 0 0 L 10 0 L 10 10");
    EXPECT_TRUE(o.open);
    EXPECT_EQ(o.vertices.size(), 3u);
}

TEST(SvgPath, QuadraticsBecomeCubicsOnTheSameCurve) {
    // Q then a smooth T, which reflects Q's control point about the join.
    const MaskOutline o = parseSvgPath("M 0 0 Q 30 60 90 0 T 150 30 Z");
    ASSERT_EQ(o.vertices.size(), 3u);
    // q2 is q1 mirrored about p1: (2 * 90 - 30, 2 * 0 - 60) = (150, -60).
    const Pt p0{0, 0}, q1{30, 60}, p1{90, 0}, q2{150, -60}, p2{150, 30};
    // Comparing at several t, not just at the ends, shows that both curves have the same shape and
    // the same parametrisation. The tolerance absorbs rounding in the two formulas.
    for (double t : {0.0, 0.1, 0.25, 0.5, 0.8, 1.0}) {
        const Pt a = segmentPoint(o, 0, t), qa = quadPoint(p0, q1, p1, t);
        EXPECT_NEAR(a.x, qa.x, 1e-12) << t;
        EXPECT_NEAR(a.y, qa.y, 1e-12) << t;
        const Pt b = segmentPoint(o, 1, t), qb = quadPoint(p1, q2, p2, t);
        EXPECT_NEAR(b.x, qb.x, 1e-12) << t;
        EXPECT_NEAR(b.y, qb.y, 1e-12) << t;
    }
    // Each cubic handle is two thirds of the way from its end point to the quadratic control
    // point: (30, 60) * 2/3 = (20, 40) at the start, and (30 - 90, 60 - 0) * 2/3 = (-40, 40) at
    // the join.
    EXPECT_EQ(o.vertices[0].tan_out_x, 20.0);
    EXPECT_EQ(o.vertices[0].tan_out_y, 40.0);
    EXPECT_EQ(o.vertices[1].tan_in_x, -40.0);
    EXPECT_EQ(o.vertices[1].tan_in_y, 40.0);
}

TEST(SvgPath, SmoothCubicsReflectTheLastControlPointAndRelativeFormsAgree) {
    const MaskOutline absolute = parseSvgPath("M 0 0 C 10 -10 20 -10 30 0 S 50 10 60 0 Z");
    // Relative control points count from the start of their segment, not from the previous control
    // point: "s 20 10 30 0" begins at (30, 0), so it means control (50, 10) and end (60, 0).
    const MaskOutline relative = parseSvgPath("m 0 0 c 10 -10 20 -10 30 0 s 20 10 30 0 z");
    ASSERT_EQ(absolute.vertices.size(), 3u);
    ASSERT_EQ(relative.vertices.size(), 3u);
    // The join at (30, 0): arriving along (20,-10) - (30,0), leaving along its mirror image.
    EXPECT_EQ(absolute.vertices[1].tan_in_x, -10.0);
    EXPECT_EQ(absolute.vertices[1].tan_in_y, -10.0);
    EXPECT_EQ(absolute.vertices[1].tan_out_x, 10.0);
    EXPECT_EQ(absolute.vertices[1].tan_out_y, 10.0);
    for (std::size_t i = 0; i < 3; ++i) {
        const PF_PathVertex &a = absolute.vertices[i], &r = relative.vertices[i];
        EXPECT_EQ(a.x, r.x);
        EXPECT_EQ(a.y, r.y);
        EXPECT_EQ(a.tan_in_x, r.tan_in_x);
        EXPECT_EQ(a.tan_in_y, r.tan_in_y);
        EXPECT_EQ(a.tan_out_x, r.tan_out_x);
        EXPECT_EQ(a.tan_out_y, r.tan_out_y);
    }
}

TEST(SvgPath, SmoothCurvesAfterOtherSegmentsStartAtTheCurrentPoint) {
    const MaskOutline s = parseSvgPath("M 0 0 L 30 0 S 50 10 60 0 Z");
    // After a line there is no control point to reflect, so the handle leaving (30, 0) has zero
    // length.
    EXPECT_EQ(s.vertices[1].tan_out_x, 0.0);
    EXPECT_EQ(s.vertices[1].tan_out_y, 0.0);
    const MaskOutline t = parseSvgPath("M 0 0 L 30 0 T 60 0 Z");
    // The quadratic's control point is the current point: a cubic with the second control two thirds of
    // the way back.
    EXPECT_EQ(t.vertices[1].tan_out_x, 0.0);
    EXPECT_EQ(t.vertices[2].tan_in_x, -20.0);
}

TEST(SvgPath, AReturnToTheStartBeforeZIsOneVertex) {
    const MaskOutline o = parseSvgPath("M 0 0 L 10 0 C 10 5 5 10 0 0 Z");
    // The curve ends exactly on the start point, so its end is folded into vertex 0. Its second
    // control point (5, 10), taken relative to (0, 0), becomes that vertex's incoming handle.
    ASSERT_EQ(o.vertices.size(), 2u);
    // The closing curve's arrival handle now belongs to the first vertex.
    EXPECT_EQ(o.vertices[0].tan_in_x, 5.0);
    EXPECT_EQ(o.vertices[0].tan_in_y, 10.0);
}

TEST(SvgPath, RefusesWhatAMaskCannotBeWithAMessage) {
    // The range rows use numbers that can each be stored in a double but whose results cannot:
    // 1e308 + 1e308 passes the largest double, and so does the handle from -1.7e308 to 1.7e308.
    const struct {
        const char *data;
        const char *says;
    } rows[] = {
        {"", "no path"},
        {"M 0 0 A 5 5 0 0 1 10 0 Z", "arcs"},
        {"M 0 0 a 5 5 0 0 1 10 0 Z", "arcs"},
        {"M 0 0 L 10 0 L 10 10 Z M 20 20 L 30 20 L 30 30 Z", "one subpath"},
        {"M 0 0 L 10 0 M 20 20 L 30 30", "one subpath"},
        {"M 0 0 L 10 0 L 10 10 Z L 5 5", "one subpath"},
        {"L 10 10 L 20 20", "must start with M"},
        {"M 0 0 L 1e999 0 Z", "bad number"},
        {"M 0 0 L nan 0 Z", "expected a number"},
        {"M 0 0 L 10", "expected a number"},
        {"M 0 0 X 1 2", "unknown command"},
        {"M 0 0 L 1 2 Z 3", "Z takes no numbers"},
        {"M 0 0", "at least two vertices"},
        {"M 0 0 L 1 - 2", "bad number"},
        {"M 1 1 T 1e308 2", "beyond the range of numbers"},
        {"M 1e308 0 h 1e308 v 1 Z", "beyond the range of numbers"},
        {"M 0 0 c 1 1 1.7e308 0 -1.7e308 0 Z", "beyond the range of numbers"},
    };
    for (const auto &row : rows) {
        // Text that is accepted is recorded as a failure and the loop goes on. An exception of
        // another type is not caught here, so it ends the test at that row.
        try {
            parseSvgPath(row.data);
            ADD_FAILURE() << "accepted: " << row.data;
        } catch (const UsageError &e) {
            EXPECT_NE(std::string(e.what()).find(row.says), std::string::npos) << row.data << " -> " << e.what();
        }
    }
}

}  // namespace

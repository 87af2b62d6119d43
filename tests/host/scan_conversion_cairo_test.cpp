// The headless host's anti-aliased scan conversion against Cairo's (non-zero winding, A8 surface) on
// curved, self-intersecting, holed and open outlines. Cairo samples its coverage (a grid of 15 rows
// per pixel, and its own curve tolerance), so agreement is within a stated tolerance, not exact.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "headless/raster/scan_conversion.h"
#include "scan_reference.h"

namespace {

using headless::MaskOutline;
using headless::smoothVertex;

// Cairo's A8 coverage of the outline over a width x height surface, each segment a cubic, closed.
std::vector<int> cairoCoverage(const MaskOutline &o, int width, int height, cairo_antialias_t antialias) {
    cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_A8, width, height);
    cairo_t *cr = cairo_create(surface);
    cairo_set_antialias(cr, antialias);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_set_tolerance(cr, 0.001);
    const std::size_t n = o.vertices.size();
    cairo_move_to(cr, o.vertices[0].x, o.vertices[0].y);
    for (std::size_t i = 0; i < (o.open ? n - 1 : n); ++i) {
        const PF_PathVertex &a = o.vertices[i], &b = o.vertices[(i + 1) % n];
        cairo_curve_to(cr, a.x + a.tan_out_x, a.y + a.tan_out_y, b.x + b.tan_in_x, b.y + b.tan_in_y, b.x, b.y);
    }
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_surface_flush(surface);
    const unsigned char *data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    std::vector<int> out;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) out.push_back(data[y * stride + x]);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return out;
}

struct Shape {
    std::string name;
    MaskOutline outline;
    // Mean difference allowed over the pixels either side marks, of 255.
    double meanTolerance = 1.0;
};

std::vector<Shape> shapes() {
    std::vector<Shape> list;
    list.push_back({"disc", headless::circleOutline(31.3, 29.8, 21.7)});
    MaskOutline blob;
    blob.vertices = {smoothVertex(10.2, 30.5, -3.0, 9.0, 4.0, -14.0), smoothVertex(33.7, 6.1, -12.0, 1.0, 15.0, -2.0),
                     smoothVertex(55.4, 27.9, 0.5, -11.0, -2.0, 17.0), smoothVertex(30.1, 56.3, 18.0, 4.0, -25.0, -6.0)};
    list.push_back({"curved blob", blob});
    // A five-pointed star drawn in one stroke: its centre winds twice.
    std::vector<scan_reference::Pt> star;
    for (int k = 0; k < 5; ++k) {
        const double a = -std::acos(-1.0) / 2.0 + k * 4.0 * std::acos(-1.0) / 5.0;
        star.push_back({32.4 + 26.0 * std::cos(a), 33.1 + 26.0 * std::sin(a)});
    }
    list.push_back({"self-intersecting star", scan_reference::outlineOf(star)});
    // A square with a square hole, joined by a bridge cut that runs out and back.
    list.push_back({"square with a hole", scan_reference::outlineOf({{6.5, 6.5}, {57.25, 6.5}, {57.25, 57.25}, {6.5, 57.25},
                                                                    {6.5, 6.5}, {20.3, 20.7}, {20.3, 41.2}, {43.6, 41.2},
                                                                    {43.6, 20.7}, {20.3, 20.7}})});
    MaskOutline open = blob;
    open.open = true;
    list.push_back({"open curved outline", open});
    // A figure eight: the two loops run opposite ways.
    MaskOutline eight;
    eight.vertices = {smoothVertex(32.0, 32.0, -10.0, 10.0, 10.0, -10.0), smoothVertex(52.0, 18.0, 0.0, -12.0, 0.0, 12.0),
                      smoothVertex(32.0, 32.0, 10.0, 10.0, -10.0, -10.0), smoothVertex(12.0, 46.0, 0.0, -12.0, 0.0, 12.0)};
    list.push_back({"figure eight", eight});
    // Thinner than a pixel along most of its length, where 15 sample rows resolve it coarsely: the
    // exact areas of this triangle are checked against clipping in scan_conversion_test.cpp.
    list.push_back({"thin sliver", scan_reference::outlineOf({{3.3, 4.1}, {60.2, 22.7}, {3.6, 5.4}}), 6.0});
    return list;
}

TEST(ScanConversionAgainstCairo, AntiAliasedCoverageAgreesPixelByPixel) {
    const int width = 64, height = 64;
    // Cairo's 15 sample rows per pixel make its value off by up to about 1/15 of a pixel where an edge
    // runs nearly horizontal; everywhere else it is exact in x.
    const int kMaxDifference = 18;  // of 255
    for (const Shape &shape : shapes()) {
        for (cairo_antialias_t antialias : {CAIRO_ANTIALIAS_DEFAULT, CAIRO_ANTIALIAS_GOOD}) {
            SCOPED_TRACE(shape.name + (antialias == CAIRO_ANTIALIAS_GOOD ? " (good)" : " (default)"));
            const std::vector<double> ours = headless::outlineCoverage(shape.outline, PF_Rect{0, 0, width, height}, PF_Quality_HI);
            const std::vector<int> theirs = cairoCoverage(shape.outline, width, height, antialias);
            int worst = 0;
            double total = 0.0;
            int marked = 0;
            for (std::size_t i = 0; i < theirs.size(); ++i) {
                const int ours8 = int(std::lround(255.0 * ours[i]));
                const int difference = std::abs(ours8 - theirs[i]);
                worst = std::max(worst, difference);
                if (ours8 != 0 || theirs[i] != 0) {
                    total += difference;
                    ++marked;
                }
            }
            ASSERT_GT(marked, 0);
            EXPECT_LE(worst, kMaxDifference);
            EXPECT_LE(total / marked, shape.meanTolerance);
        }
    }
}

}  // namespace

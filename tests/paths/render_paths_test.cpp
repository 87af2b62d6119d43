// The Windows code paths (raster around the mask or from the matte, falloff buffer, axis tables)
// must draw exactly the pixels of the macOS code paths, for random scenes at both depths, and
// neither may depend on how many threads run the rows.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "tests/paths/render_probe_settings.h"

namespace vellora::winpaths {
// Draws random scenes and renders each one through two variants of the same probe, which are
// declared here by hand in their own namespaces. A Scene holds all that a probe needs: the shape's
// coverage, the input picture, the depth and the settings. One seeded generator is passed by
// reference through every painting function, so adding, removing or moving a draw changes all the
// scenes after it. The tests then count the channel values that differ and expect none.
std::vector<uint16_t> probeRenderGlass(const std::vector<unsigned> &, long, long, long, int,
                                       const std::vector<uint16_t> &, bool, const std::vector<double> &, bool);
}  // namespace vellora::winpaths

namespace vellora::macpaths {
// Must keep the same signature as the declaration above, because render() takes either probe
// through one pointer type.
std::vector<uint16_t> probeRenderGlass(const std::vector<unsigned> &, long, long, long, int,
                                       const std::vector<uint16_t> &, bool, const std::vector<double> &, bool);
}  // namespace vellora::macpaths

namespace {

using namespace render_probe;
namespace win = vellora::winpaths;
namespace mac = vellora::macpaths;
using Rng = std::mt19937;

double uniform(Rng &rng, double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); }
// Both ends are included, unlike uniform(), which leaves out hi.
long uniformLong(Rng &rng, long lo, long hi) { return std::uniform_int_distribution<long>(lo, hi)(rng); }
bool chance(Rng &rng, double p) { return uniform(rng, 0, 1) < p; }

struct Scene {
    std::string name;
    long width = 0, height = 0, segmentCount = 4;
    std::vector<unsigned> alpha;     // coverage x 255 of every layer pixel
    std::vector<uint16_t> channels;  // alpha, red, green, blue of every input pixel
    bool deep = false;
    std::vector<double> settings;
};

// Coverage of a point-test shape, 8 x 8 samples per pixel, as 0..255.
std::vector<unsigned> coverageOf(long w, long h, const std::function<bool(double, double)> &inside) {
    std::vector<unsigned> a(static_cast<size_t>(w * h));
    for (long y = 0; y < h; ++y)
        for (long x = 0; x < w; ++x) {
            int hits = 0;
            // The samples run from -0.4375 to +0.4375 around (x, y) in steps of 0.125, so a
            // pixel's centre lies at whole coordinates. 32 hits of 64 give 127.5, which lround
            // turns into 128.
            for (int s = 0; s < 64; ++s) hits += inside(x - 0.4375 + (s % 8) * 0.125, y - 0.4375 + (s / 8) * 0.125);
            a[static_cast<size_t>(y * w + x)] = static_cast<unsigned>(std::lround(hits * 255.0 / 64));
        }
    return a;
}

// hw and hh are half sizes, r is the corner radius and turn is in radians. The point is turned
// into the rectangle's own axes, and fabs folds the four corners into one.
std::function<bool(double, double)> roundedRect(double cx, double cy, double hw, double hh, double r, double turn) {
    const double c = std::cos(turn), s = std::sin(turn);
    return [=](double x, double y) {
        const double u = std::fabs((x - cx) * c + (y - cy) * s), v = std::fabs(-(x - cx) * s + (y - cy) * c);
        const double qx = u - (hw - r), qy = v - (hh - r);
        if (qx > r || qy > r) return false;
        // Only the corner zone needs the circle test. With hw = 10, hh = 6 and r = 2, the point
        // (9, 5) from the centre gives qx = qy = 1 and 2 <= 4, inside; (9.5, 5.5) gives 1.5 each
        // and 4.5 > 4, outside.
        return qx <= 0 || qy <= 0 || qx * qx + qy * qy <= r * r;
    };
}

// Dividing by the half axes a and b turns the ellipse into a unit circle, so neither may be zero.
std::function<bool(double, double)> ellipse(double cx, double cy, double a, double b, double turn) {
    const double c = std::cos(turn), s = std::sin(turn);
    return [=](double x, double y) {
        const double u = ((x - cx) * c + (y - cy) * s) / a, v = (-(x - cx) * s + (y - cy) * c) / b;
        return u * u + v * v <= 1;
    };
}

std::function<bool(double, double)> triangle(Rng &rng, double w, double h) {
    double p[6];
    // Corners may fall up to a tenth of the layer outside it, so some triangles are cut by the
    // layer's edge.
    for (int i = 0; i < 6; i += 2) p[i] = uniform(rng, -0.1 * w, 1.1 * w), p[i + 1] = uniform(rng, -0.1 * h, 1.1 * h);
    return [=](double x, double y) {
        const double d0 = (p[2] - p[0]) * (y - p[1]) - (p[3] - p[1]) * (x - p[0]);
        const double d1 = (p[4] - p[2]) * (y - p[3]) - (p[5] - p[3]) * (x - p[2]);
        const double d2 = (p[0] - p[4]) * (y - p[5]) - (p[1] - p[5]) * (x - p[4]);
        // Random corners can run in either direction, so a point is inside when all three edge
        // tests agree in sign, whichever sign that is. Points on an edge count as inside.
        return (d0 >= 0 && d1 >= 0 && d2 >= 0) || (d0 <= 0 && d1 <= 0 && d2 <= 0);
    };
}

// Circles and squares keep their principal axes at the image axes exactly, which is where the
// Windows paths use their axis tables; turned shapes and triangles take the general route.
void paintShape(Rng &rng, Scene &s) {
    const double w = s.width, h = s.height;
    const double cx = uniform(rng, 0.1 * w, 0.9 * w), cy = uniform(rng, 0.1 * h, 0.9 * h);
    // This is a radius or half side, so the largest shapes span the layer's shorter side, and one
    // centred near an edge is cut off by it.
    const double size = uniform(rng, 0.15, 0.5) * std::min(w, h);
    switch (uniformLong(rng, 0, 4)) {
    case 0:
        s.name = "circle";
        s.alpha = coverageOf(s.width, s.height, ellipse(cx, cy, size, size, 0));
        break;
    case 1:
        s.name = "square";
        s.alpha = coverageOf(s.width, s.height, roundedRect(cx, cy, size, size, uniform(rng, 0, size / 2), 0));
        break;
    case 2:
        s.name = "turned rounded rectangle";
        s.alpha = coverageOf(s.width, s.height,
                             roundedRect(cx, cy, size, size * uniform(rng, 0.3, 0.9), uniform(rng, 0, size / 3),
                                         uniform(rng, -3.2, 3.2)));
        break;
    case 3:
        s.name = "ellipse";
        s.alpha = coverageOf(s.width, s.height,
                             ellipse(cx, cy, size, size * uniform(rng, 0.25, 0.9), uniform(rng, -3.2, 3.2)));
        break;
    default:
        s.name = "triangle";
        s.alpha = coverageOf(s.width, s.height, triangle(rng, w, h));
        s.segmentCount = 3;
        // Returns early so that the random count below does not replace the 3.
        return;
    }
    // Repeating 4 makes it the most frequent count, three times in eight. The index range below
    // must match the number of entries.
    const long counts[] = {1, 2, 3, 4, 4, 4, 5, 8};
    s.segmentCount = counts[uniformLong(rng, 0, 7)];
}

void paintInput(Rng &rng, Scene &s) {
    const double white = s.deep ? 32768 : 255;
    const double fx = uniform(rng, 0.02, 0.3), fy = uniform(rng, 0.02, 0.3);
    // A quarter of the scenes get a see-through input, with a random alpha of up to half of white
    // at each pixel. The colours are not scaled by it, so they may exceed the alpha.
    const bool clear = chance(rng, 0.25);
    s.channels.resize(static_cast<size_t>(4 * s.width * s.height));
    for (long y = 0; y < s.height; ++y)
        for (long x = 0; x < s.width; ++x) {
            uint16_t *c = &s.channels[static_cast<size_t>(4 * (y * s.width + x))];
            c[0] = static_cast<uint16_t>(clear ? uniform(rng, 0, white / 2) : white);
            c[1] = static_cast<uint16_t>(white * (0.5 + 0.5 * std::sin(fx * x + fy * y)));
            c[2] = static_cast<uint16_t>(white * (0.5 + 0.5 * std::cos(fy * x - 2 * fx * y)));
            // Blue is fresh noise at each pixel, so a sample taken from a slightly wrong place
            // shows up, which the smooth red and green waves might hide.
            c[3] = static_cast<uint16_t>(uniform(rng, 0, white));
        }
}

// A control: mostly within its slider, sometimes at either end, now and then beyond it.
double control(Rng &rng, double lo = 0, double hi = 100) {
    const double pick = uniform(rng, 0, 1);
    // One draw picks the band: 10% give lo, 10% give hi, 5% lie between hi and three times hi, and
    // the remaining 75% are spread between lo and hi.
    if (pick < 0.1) return lo;
    if (pick < 0.2) return hi;
    if (pick < 0.25) return uniform(rng, hi, 3 * hi);
    return uniform(rng, lo, hi);
}

std::vector<double> randomSettings(Rng &rng) {
    std::vector<double> s(kSettingCount);
    s[kRefraction] = control(rng);
    s[kDepth] = control(rng);
    s[kDispersion] = control(rng);
    s[kAngle] = control(rng, -180, 180);
    s[kIntensity] = control(rng);
    s[kStrokeWidth] = control(rng);
    // Values beyond the slider are capped at 1. A control of 50 gives b = 0.5 and the lengths
    // 0.625 and 0.76, one of 100 or more gives 0.25 and 0.52, and zero gives 2.0 for both.
    const double b = std::min(control(rng) * 0.01, 1.0);
    s[kLightLengthLow] = b > 0 ? 1 - 0.75 * b : 2.0;
    s[kLightLengthHigh] = b > 0 ? 1 - 0.48 * b : 2.0;
    s[kSplay] = control(rng);
    s[kFrost] = chance(rng, 0.4) ? 0 : control(rng, 0, 40);
    s[kColorOpacity] = control(rng);
    s[kNoiseAmount] = chance(rng, 0.5) ? 0 : control(rng);
    s[kEdgeFocus] = chance(rng, 0.5) ? 0 : control(rng);
    s[kGlassRed] = static_cast<double>(uniformLong(rng, 0, 255));
    s[kGlassGreen] = static_cast<double>(uniformLong(rng, 0, 255));
    s[kGlassBlue] = static_cast<double>(uniformLong(rng, 0, 255));
    return s;
}

Scene randomScene(Rng &rng, long minSide, long maxSide) {
    Scene s;
    s.width = uniformLong(rng, minSide, maxSide);
    s.height = uniformLong(rng, minSide, maxSide);
    // The size and depth must be drawn before painting: paintShape scales to the size, and
    // paintInput takes its white level from the depth.
    s.deep = chance(rng, 0.5);
    paintShape(rng, s);
    paintInput(rng, s);
    s.settings = randomSettings(rng);
    return s;
}

std::vector<uint16_t> render(decltype(&win::probeRenderGlass) probe, const Scene &s, int source, bool serial) {
    return probe(s.alpha, s.width, s.height, s.segmentCount, source, s.channels, s.deep, s.settings, serial);
}

std::string describe(const Scene &s, int index) {
    std::string d = "scene " + std::to_string(index) + " " + s.name + " " + std::to_string(s.width) + "x" +
                    std::to_string(s.height) + (s.deep ? " 16-bit" : " 8-bit") + " segments " +
                    std::to_string(s.segmentCount) + " settings";
    for (double v : s.settings) d += " " + std::to_string(v);
    return d;
}

long differing(const std::vector<uint16_t> &a, const std::vector<uint16_t> &b) {
    // A size mismatch gives -1, which also fails the comparison with 0. This catches one variant
    // refusing a mask that the other one draws.
    if (a.size() != b.size()) return -1;
    long n = 0;
    for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
    return n;
}

TEST(RenderPaths, WindowsPathsDrawTheMacOSPixels) {
    Rng rng(20240611);
    int drawn = 0;
    for (int i = 0; i < 80; ++i) {
        const Scene s = randomScene(rng, 20, 96);
        const std::vector<uint16_t> reference = render(&mac::probeRenderGlass, s, kWholeLayer, false);
        // The macOS picture is rendered once per scene and is the reference for all three ways in
        // which the Windows paths can build the field.
        for (int source : {kWholeLayer, kRasterAroundMask, kMatte8}) {
            const std::vector<uint16_t> got = render(&win::probeRenderGlass, s, source, false);
            ASSERT_EQ(differing(got, reference), 0) << describe(s, i) << " field source " << source;
        }
        // Two refused renders are both empty and compare as equal, as do two that leave the input
        // untouched. Counting real changes keeps the test from passing on such scenes alone.
        if (!reference.empty() && reference != s.channels) ++drawn;
    }
    // Most scenes hold glass that changes the picture.
    EXPECT_GT(drawn, 60);
}

// Regions large enough to be split over the worker pool give the same pixels as one thread.
TEST(RenderPaths, RowsDoNotDependOnTheThreadCount) {
    Rng rng(77);
    for (int i = 0; i < 6; ++i) {
        const Scene s = randomScene(rng, 260, 340);
        const std::vector<uint16_t> serialMac = render(&mac::probeRenderGlass, s, kWholeLayer, true);
        // Two empty results would count as equal, so a refused mask has to stop the test here.
        ASSERT_FALSE(serialMac.empty()) << describe(s, i);
        // The first check changes only the threading, the second only the variant and the third
        // both, so the pattern of failures shows which one is the cause.
        EXPECT_EQ(differing(render(&mac::probeRenderGlass, s, kWholeLayer, false), serialMac), 0) << describe(s, i);
        EXPECT_EQ(differing(render(&win::probeRenderGlass, s, kMatte8, true), serialMac), 0) << describe(s, i);
        EXPECT_EQ(differing(render(&win::probeRenderGlass, s, kMatte8, false), serialMac), 0) << describe(s, i);
    }
}

}  // namespace

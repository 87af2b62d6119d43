// The Windows field (raster around the mask only, placed by an origin; closed-form rectangles) must
// read exactly like the macOS field (whole-layer raster, always the two-pass transform) at every
// layer pixel, and carry exactly the same scalars.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace vellora::winpaths {
// Number of scalars at the front of every non-empty probe result. One coverage value per layer
// pixel follows, then one distance per pixel, both row by row, so a result holds this count plus 2
// * width * height doubles.
extern const std::size_t kProbeScalars;
// The last argument is the scan rectangle as left, top, right, bottom, with right and bottom
// exclusive: a whole layer is {0, 0, w, h}. An empty result means the field was refused.
std::vector<double> probeMaskFieldFromMatte8(const std::vector<unsigned> &, long, long, const std::vector<long> &);
std::vector<double> probeMaskFieldFromMatte16(const std::vector<unsigned> &, long, long, const std::vector<long> &);
std::vector<double> probeMaskFieldFromCoverage(const std::vector<double> &, long, long);
}  // namespace vellora::winpaths

namespace vellora::macpaths {
extern const std::size_t kProbeScalars;
std::vector<double> probeMaskFieldFromMatte8(const std::vector<unsigned> &, long, long, const std::vector<long> &);
std::vector<double> probeMaskFieldFromMatte16(const std::vector<unsigned> &, long, long, const std::vector<long> &);
std::vector<double> probeMaskFieldFromCoverage(const std::vector<double> &, long, long);
}  // namespace vellora::macpaths

namespace {

namespace win = vellora::winpaths;
namespace mac = vellora::macpaths;

// A layer's matte as coverage in [0, 1]; turned into 8-bit or 16-bit alpha per comparison.
struct Layer {
    long width;
    long height;
    std::vector<double> c;

    Layer(long w, long h) : width(w), height(h), c(static_cast<size_t>(w * h), 0.0) {}
    // Row-major and without a bounds check, so callers whose coordinates can leave the layer ask
    // contains() first.
    double &at(long x, long y) { return c[static_cast<size_t>(y * width + x)]; }
    bool contains(long x, long y) const { return x >= 0 && y >= 0 && x < width && y < height; }
};

std::vector<unsigned> alphaOf(const Layer &l, double white) {
    std::vector<unsigned> a(l.c.size());
    // Rounding to the nearest step makes faint coverage depend on the depth: 0.001 becomes 0 at
    // white 255 but 33 at white 32768. One layer can therefore be empty in 8 bits and not in 16.
    for (size_t i = 0; i < a.size(); ++i) a[i] = static_cast<unsigned>(std::lround(l.c[i] * white));
    return a;
}

// Anti-aliased union (or, for holes, difference) of a shape given as a point test: 4 x 4 samples.
void paint(Layer &l, const std::function<bool(double, double)> &in, bool hole) {
    for (long y = 0; y < l.height; ++y)
        for (long x = 0; x < l.width; ++x) {
            int hits = 0;
            // Pixel centres lie on whole coordinates, so the samples sit at -0.375, -0.125, 0.125
            // and 0.375 around them; s % 4 picks the column and s / 4 the row.
            for (int s = 0; s < 16; ++s) hits += in(x - 0.375 + (s % 4) * 0.25, y - 0.375 + (s / 4) * 0.25);
            const double c = hits / 16.0;
            // Taking the larger value keeps overlapping shapes from adding up past 1. A hole only
            // lowers coverage: with 4 of 16 samples hit, c is 0.25 and at most 0.75 remains.
            l.at(x, y) = hole ? std::min(l.at(x, y), 1.0 - c) : std::max(l.at(x, y), c);
        }
}

std::function<bool(double, double)> disc(double cx, double cy, double r) {
    // Captured by value, because the returned function outlives this call's parameters.
    return [=](double x, double y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; };
}

using Rng = std::mt19937;

double uniform(Rng &rng, double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); }
// Both ends are included, unlike the real-valued draw above, so index draws have to pass w - 1 and
// h - 1.
long uniformLong(Rng &rng, long lo, long hi) { return std::uniform_int_distribution<long>(lo, hi)(rng); }

Layer blobs(Rng &rng, long w, long h) {
    Layer l(w, h);
    for (int n = static_cast<int>(uniformLong(rng, 1, 5)); n > 0; --n)
        paint(l, disc(uniform(rng, 0, w), uniform(rng, 0, h), uniform(rng, 0.4, 12)), false);
    return l;
}

Layer ringWithHole(Rng &rng, long w, long h) {
    Layer l(w, h);
    const double cx = uniform(rng, 0, w), cy = uniform(rng, 0, h), r = uniform(rng, 4, 20);
    paint(l, disc(cx, cy, r), false);
    // The hole is shifted by up to 2 on each axis, so it can break through a small ring: radius 4
    // with a hole of 3.2 shifted by 2 reaches 5.2 from the centre.
    paint(l, disc(cx + uniform(rng, -2, 2), cy + uniform(rng, -2, 2), r * uniform(rng, 0.3, 0.8)), true);
    return l;
}

Layer thinStrokes(Rng &rng, long w, long h) {
    Layer l(w, h);
    for (int n = static_cast<int>(uniformLong(rng, 1, 3)); n > 0; --n) {
        const double x0 = uniform(rng, 0, w), y0 = uniform(rng, 0, h), x1 = uniform(rng, 0, w), y1 = uniform(rng, 0, h);
        const double value = uniform(rng, 0.0, 1.0) < 0.5 ? 1.0 : uniform(rng, 0.005, 1.0);
        // The extra 1 avoids a division by zero for a stroke of no length, and keeps successive
        // points less than a pixel apart on both axes, so the stroke has no gaps.
        const int steps = static_cast<int>(std::max(std::fabs(x1 - x0), std::fabs(y1 - y0))) + 1;
        for (int s = 0; s <= steps; ++s) {
            const long x = std::lround(x0 + (x1 - x0) * s / steps), y = std::lround(y0 + (y1 - y0) * s / steps);
            // Rounding can step just outside: in a layer 10 wide, 9.7 becomes column 10. Where
            // strokes cross, the later value replaces the earlier one.
            if (l.contains(x, y)) l.at(x, y) = value;
        }
    }
    return l;
}

Layer touchingEveryBorder(Rng &rng, long w, long h) {
    Layer l(w, h);
    // Starts from a completely covered layer; the holes cut afterwards may also reach the border.
    paint(l, [](double, double) { return true; }, false);
    for (int n = static_cast<int>(uniformLong(rng, 0, 3)); n > 0; --n)
        paint(l, disc(uniform(rng, 0, w), uniform(rng, 0, h), uniform(rng, 0.5, 6)), true);
    return l;
}

Layer singlePixel(Rng &rng, long w, long h) {
    Layer l(w, h);
    l.at(uniformLong(rng, 0, w - 1), uniformLong(rng, 0, h - 1)) = uniform(rng, 0, 1) < 0.7 ? 1.0 : uniform(rng, 0, 0.05);
    return l;
}

Layer rectangle(Rng &rng, long w, long h) {
    Layer l(w, h);
    long x0 = uniformLong(rng, 0, w - 1), x1 = uniformLong(rng, 0, w - 1);
    long y0 = uniformLong(rng, 0, h - 1), y1 = uniformLong(rng, 0, h - 1);
    // The corners are drawn independently, so they are put in order first; both ends are filled,
    // which guarantees at least one solid pixel.
    if (x1 < x0) std::swap(x0, x1);
    if (y1 < y0) std::swap(y0, y1);
    for (long y = y0; y <= y1; ++y)
        for (long x = x0; x <= x1; ++x) l.at(x, y) = 1.0;
    return l;
}

Layer sparseNoise(Rng &rng, long w, long h) {
    Layer l(w, h);
    for (double &c : l.c) c = uniform(rng, 0, 1) < 0.3 ? uniform(rng, 0, 1) : 0.0;
    return l;
}

struct Generator {
    const char *name;
    Layer (*make)(Rng &, long, long);
};

const Generator kGenerators[] = {
    {"blobs", blobs},         {"ring with hole", ringWithHole}, {"thin strokes", thinStrokes},
    {"touching every border", touchingEveryBorder}, {"single pixel", singlePixel},
    {"rectangle", rectangle}, {"sparse noise", sparseNoise},
};

// Equal probe results, reporting the first difference by what it is.
::testing::AssertionResult sameField(const std::vector<double> &w, const std::vector<double> &m, long width) {
    if (w.size() != m.size())
        return ::testing::AssertionFailure() << "sizes " << w.size() << " and " << m.size() << " (empty: refused)";
    // Two empty results have equal sizes and count as agreement, since the loop below never runs.
    // Tests that need a real field must check for that themselves.
    const size_t scalars = win::kProbeScalars, pixels = (w.size() - scalars) / 2;
    for (size_t i = 0; i < w.size(); ++i) {
        // Exact comparison without a tolerance; a NaN on either side is reported as a difference,
        // even when both have it.
        if (w[i] == m[i]) continue;
        auto f = ::testing::AssertionFailure() << "windows " << w[i] << " macos " << m[i] << " at ";
        if (i < scalars) return f << "scalar " << i;
        const size_t p = (i - scalars) % pixels;
        return f << ((i - scalars) < pixels ? "coverage" : "distance") << " of pixel " << p % width << "," << p / width;
    }
    return ::testing::AssertionSuccess();
}

// A scan rectangle that holds every non-zero alpha: the whole layer, or the alpha's box grown by a
// little (possibly past the layer).
std::vector<long> scanFor(const std::vector<unsigned> &alpha, long w, long h, Rng &rng) {
    if (uniform(rng, 0, 1) < 0.5) return {0, 0, w, h};
    // The box starts inverted, and an all-zero matte leaves it so: a layer 48 wide then gets a
    // left edge of 45 to 48 and a right edge of 0 to 3.
    long x0 = w, y0 = h, x1 = -1, y1 = -1;
    for (long y = 0; y < h; ++y)
        for (long x = 0; x < w; ++x)
            if (alpha[static_cast<size_t>(y * w + x)] != 0) {
                x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
    // The 1 turns the last covered column or row into an exclusive edge: columns 5 to 9, grown by
    // 2 and 1, give 3 and 11.
    return {x0 - uniformLong(rng, 0, 3), y0 - uniformLong(rng, 0, 3), x1 + 1 + uniformLong(rng, 0, 3),
            y1 + 1 + uniformLong(rng, 0, 3)};
}

}  // namespace

// sameField splits both results by the Windows count alone, so its reports are right only while
// the two counts match.
TEST(MaskFieldPaths, ProbesAgreeOnTheirLayout) { EXPECT_EQ(win::kProbeScalars, mac::kProbeScalars); }

TEST(MaskFieldPaths, MatteFieldsReadAlikeAtEveryLayerPixel) {
    // One generator feeds every shape in turn, so an added or removed draw changes all the layers
    // after it.
    Rng rng(31337);
    for (const Generator &g : kGenerators) {
        int built = 0;
        for (int n = 0; n < 60; ++n) {
            const long w = uniformLong(rng, 1, 48), h = uniformLong(rng, 1, 48);
            const Layer layer = g.make(rng, w, h);
            for (const bool deep : {false, true}) {
                SCOPED_TRACE(std::string(g.name) + (deep ? " 16-bit #" : " 8-bit #") + std::to_string(n) + " " +
                             std::to_string(w) + "x" + std::to_string(h));
                const std::vector<unsigned> alpha = alphaOf(layer, deep ? 32768.0 : 255.0);
                // Drawn again for each depth, because the box of non-zero alpha can differ between
                // 8 and 16 bits.
                const std::vector<long> scan = scanFor(alpha, w, h, rng);
                const std::vector<double> wf = deep ? win::probeMaskFieldFromMatte16(alpha, w, h, scan)
                                                    : win::probeMaskFieldFromMatte8(alpha, w, h, scan);
                const std::vector<double> mf = deep ? mac::probeMaskFieldFromMatte16(alpha, w, h, scan)
                                                    : mac::probeMaskFieldFromMatte8(alpha, w, h, scan);
                ASSERT_TRUE(sameField(wf, mf, w));
                built += !wf.empty();
            }
        }
        // Each generator makes 60 layers at two depths, so more than half of the 120 comparisons
        // must be of real fields rather than of two refusals.
        EXPECT_GT(built, 60) << g.name;  // most shapes must actually make a field
    }
}

TEST(MaskFieldPaths, LargeLayersWithParallelRectangleFillReadAlike) {
    Rng rng(5);
    for (int n = 0; n < 4; ++n) {
        const long w = uniformLong(rng, 250, 400), h = uniformLong(rng, 250, 400);
        // Odd rounds give a solid rectangle, even rounds a full layer with up to three holes.
        const Layer layer = n % 2 ? rectangle(rng, w, h) : touchingEveryBorder(rng, w, h);
        const std::vector<unsigned> alpha = alphaOf(layer, 255.0);
        const std::vector<long> whole = {0, 0, w, h};
        EXPECT_TRUE(sameField(win::probeMaskFieldFromMatte8(alpha, w, h, whole),
                              mac::probeMaskFieldFromMatte8(alpha, w, h, whole), w));
    }
}

TEST(MaskFieldPaths, RectangleShortcutEqualsTheTwoPassTransform) {
    // Rectangles of inside pixels with uneven, faint and over-bright coverage: the Windows build takes
    // the closed form whenever every pixel of the inside box is inside.
    Rng rng(99);
    for (int n = 0; n < 300; ++n) {
        const long w = uniformLong(rng, 1, 40), h = uniformLong(rng, 1, 40);
        Layer l = rectangle(rng, w, h);
        for (double &c : l.c)
            if (c > 0) c = uniform(rng, 0, 1) < 0.2 ? uniform(rng, 0.0011, 0.01) : uniform(rng, 0.02, 1.5);
        // This pixel may fall outside the rectangle, which can leave gaps in the inside box, so
        // rounds without the closed form occur as well.
        l.at(uniformLong(rng, 0, w - 1), uniformLong(rng, 0, h - 1)) = 1.0;  // at least one solid pixel
        SCOPED_TRACE(std::to_string(n) + ": " + std::to_string(w) + "x" + std::to_string(h));
        const std::vector<double> wf = win::probeMaskFieldFromCoverage(l.c, w, h);
        // Checked before comparing, because two refused fields would pass as equal.
        ASSERT_FALSE(wf.empty());
        ASSERT_TRUE(sameField(wf, mac::probeMaskFieldFromCoverage(l.c, w, h), w));
    }
}

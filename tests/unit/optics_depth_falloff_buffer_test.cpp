// The Windows code paths evaluate the falloff curve once per pixel into a buffer and filter it;
// wherever the kernel shades, that must give exactly the direct form's bits.
#include "effect/variant/code_paths.h"

#if VELLORA_WINDOWS_PATHS

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <thread>
#include <vector>

#include "effect/optics/depth_falloff.h"
#include "optics_test_fields.h"
#include "effect/parallel/parallel_for.h"
#include "effect/shape/mask_field_build.h"

namespace {

using namespace vellora;
using optics_test::emptyField;
using optics_test::fillChamferDistance;
using optics_test::finishField;
using optics_test::setPixel;

// Random mask fields are shaded twice, through the buffer and by softDepthFalloff, and the two
// results must be equal. The two field generators feed expectBufferMatchesDirectForm, which
// rebuilds the buffer for both modes and five scales and passes each row on to
// expectRunsMatchPixels for the batched reader. The other tests pin the buffer's extent, compare a
// single-thread build with a threaded one, and read from an empty buffer. Threading hangs on the
// flag behind velloraInsideWorker, so code that changes it must put it back.
TEST(DepthFalloffBuffer, CoversTheSolidBoxGrownByFourWithinTheLayer) {
    const struct {
        const char *name;
        long originX, originY, frameWidth, frameHeight;  // a 30 x 20 raster
        long minX, minY, maxX, maxY;                      // its solid box
        // Box and buffer positions are in layer coordinates: with the origin at (5, 7), layer
        // pixel (10, 9) is raster pixel (5, 2). Growing columns 10 to 20 by four gives 6 to 24,
        // hence left 6 and 19 columns. At the top-left corner 1 - 4 is cut to 0, and columns 0 to
        // 24 make 25.
        int left, top, columns, rows;
    } cases[] = {
        {"inside the layer", 5, 7, 50, 40, 10, 9, 20, 15, 6, 5, 19, 15},
        {"at the top-left corner", 0, 0, 50, 40, 1, 3, 20, 15, 0, 0, 25, 20},
        {"at the bottom-right corner", 20, 20, 50, 40, 40, 30, 49, 39, 36, 26, 14, 14},
        {"one pixel", 20, 20, 50, 40, 25, 25, 25, 25, 21, 21, 9, 9},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        VelloraMaskField f = emptyField(30, 20, c.originX, c.originY, c.frameWidth, c.frameHeight);
        setPixel(f, c.minX, c.minY, 1.0, 1.0);
        setPixel(f, c.maxX, c.maxY, 1.0, 1.0);
        finishField(f);
        ASSERT_EQ(f.minX, c.minX);
        ASSERT_EQ(f.maxY, c.maxY);
        DepthFalloffBuffer buffer;
        buildDepthFalloffBuffer(f, 4.0, true, buffer);
        EXPECT_EQ(buffer.left, c.left);
        EXPECT_EQ(buffer.top, c.top);
        EXPECT_EQ(buffer.columns, c.columns);
        EXPECT_EQ(buffer.rows, c.rows);
        EXPECT_EQ(buffer.values.size(), static_cast<size_t>(c.columns * c.rows));
    }
}

// Up to three soft-edged ellipses, some stray pixels that are inside but not solid, in a raster
// placed anywhere in a layer (often touching its edges, where the buffer is clipped).
VelloraMaskField randomHandMadeField(std::mt19937 &rng) {
    // Both ends are included, so an origin can equal frameWidth - width, which puts the raster
    // against the layer's right edge.
    auto uniform = [&rng](long lo, long hi) { return std::uniform_int_distribution<long>(lo, hi)(rng); };
    auto real = [&rng](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
    for (;;) {
        const long frameWidth = uniform(3, 70), frameHeight = uniform(3, 70);
        const long width = uniform(1, frameWidth), height = uniform(1, frameHeight);
        const long originX = uniform(0, frameWidth - width), originY = uniform(0, frameHeight - height);
        VelloraMaskField f = emptyField(width, height, originX, originY, frameWidth, frameHeight);
        for (long blobs = uniform(1, 3); blobs > 0; --blobs) {
            const double cx = real(0, width), cy = real(0, height);
            const double rx = real(0.5, width * 0.7 + 0.5), ry = real(0.5, height * 0.7 + 0.5);
            for (long y = 0; y < height; ++y) {
                for (long x = 0; x < width; ++x) {
                    const double q = std::hypot((x - cx) / rx, (y - cy) / ry);
                    // Coverage is one half on the ellipse (q = 1) and ramps over about a pixel
                    // along the shorter axis. With rx = ry = 10, distance 9.5 gives 0.05 * 10 +
                    // 0.5 = 1 and distance 10.5 gives 0.
                    const double c = std::clamp((1 - q) * std::min(rx, ry) + 0.5, 0.0, 1.0);
                    double &stored = f.coverage[static_cast<size_t>(y * width + x)];
                    // Taking the larger value joins overlapping ellipses; plain assignment would
                    // let a later one erase an earlier one.
                    stored = std::max(stored, c);
                }
            }
        }
        // A stray pixel may also land on an ellipse and replace its coverage, which punches a hole
        // in the solid part.
        for (long stray = uniform(0, 3); stray > 0; --stray)
            f.coverage[static_cast<size_t>(uniform(0, width * height - 1))] = 0.005;
        // Coverage has to be final by now, because the distances and the solid box are taken from
        // it.
        fillChamferDistance(f);
        finishField(f);
        if (f.minX > f.maxX) continue;  // nothing solid: no field would be built
        // In one field out of four the largest distance drops below some stored distances, so both
        // forms must limit what they read in the same way.
        if (uniform(0, 3) == 0) f.maxDistance *= 0.6;
        // The count changes the last scale tried in expectBufferMatchesDirectForm, as three
        // segments follow their own scaling rule.
        f.segmentCount = uniform(3, 4);
        return f;
    }
}

// The same kind of shapes through the field build itself.
VelloraMaskField randomBuiltField(std::mt19937 &rng) {
    for (;;) {
        // Only the coverage and the placement are used from this field; its distances are dropped
        // and the build makes its own.
        VelloraMaskField shape = randomHandMadeField(rng);
        VelloraMaskField built;
        if (!velloraBuildMaskFieldFromAlpha(shape.coverage, shape.width, shape.height, &built, shape.originX,
                                            shape.originY, shape.frameWidth, shape.frameHeight))
            continue;
        // The build is given alpha and placement only, so the segment count is carried over by
        // hand.
        built.segmentCount = shape.segmentCount;
        return built;
    }
}

// Runs of consecutive interior pixels (up to a batch of the kernel) give each pixel's own value.
void expectRunsMatchPixels(const DepthFalloffBuffer &buffer, int y) {
    // The kernel reaches two pixels each way, so the outer two columns on either side are not
    // interior.
    const int first = buffer.left + 2, end = buffer.left + buffer.columns - 2;
    if (buffer.values.empty() || !vellora::depthFalloffBufferInterior(buffer, first, y)) return;
    // Steps of 61 with runs of up to 64 make neighbouring runs overlap by three pixels and leave a
    // short last one: 66 interior columns give runs of 64 and 5.
    for (int x = first; x < end; x += 61) {
        const int count = std::min(64, end - x);
        double run[64];
        vellora::velloraDepthFalloffRunFromBuffer(buffer, x, y, count, run);
        for (int i = 0; i < count; ++i)
            ASSERT_EQ(run[i], velloraDepthFalloffFromBuffer(buffer, x + i, y)) << "run from " << x << ", " << y;
    }
}

// Equality is exact, with no tolerance, so a change in the order of floating-point operations in
// just one of the forms can fail here.
void expectBufferMatchesDirectForm(const VelloraMaskField &f) {
    const double scales[] = {0.5, 1.3, 3.7, std::max(f.maxDistance * 0.84, 0.5),
                             velloraDepthFalloffScale(72, f.minExtent, f.maxDistance, f.segmentCount)};
    for (bool mode : {false, true}) {
        for (double scale : scales) {
            DepthFalloffBuffer buffer;
            buildDepthFalloffBuffer(f, scale, mode, buffer);
            // Pixels up to two outside the solid box are compared. With the kernel's reach of two,
            // their taps go four pixels out, which is the margin the buffer has.
            for (long y = f.minY - 2; y <= f.maxY + 2; ++y) {
                for (long x = f.minX - 2; x <= f.maxX + 2; ++x) {
                    const int xi = static_cast<int>(x), yi = static_cast<int>(y);
                    ASSERT_EQ(velloraDepthFalloffFromBuffer(buffer, xi, yi), softDepthFalloff(f, xi, yi, scale, mode))
                        << "pixel " << x << ", " << y << " scale " << scale << " mode " << mode << " layer "
                        << f.frameWidth << " x " << f.frameHeight << " raster at " << f.originX << ", "
                        << f.originY;
                }
                expectRunsMatchPixels(buffer, static_cast<int>(y));
            }
        }
    }
}

TEST(DepthFalloffBuffer, EqualsTheDirectFormAroundHandMadeFields) {
    std::mt19937 rng(20240611);
    for (int i = 0; i < 150; ++i) {
        SCOPED_TRACE(i);
        expectBufferMatchesDirectForm(randomHandMadeField(rng));
        // A fatal assertion only leaves the helper it is in, so the loop has to stop itself or
        // later fields would bury the first failure.
        if (HasFatalFailure()) return;
    }
}

TEST(DepthFalloffBuffer, EqualsTheDirectFormAroundBuiltFields) {
    std::mt19937 rng(7);
    for (int i = 0; i < 150; ++i) {
        SCOPED_TRACE(i);
        expectBufferMatchesDirectForm(randomBuiltField(rng));
        if (HasFatalFailure()) return;
    }
}

// Runs the buffer build as if from inside another loop's task: the whole range on this thread.
DepthFalloffBuffer buildAlone(const VelloraMaskField &f, double scale, bool mode) {
    const bool saved = velloraInsideWorker();
    velloraInsideWorker() = true;
    DepthFalloffBuffer buffer;
    buildDepthFalloffBuffer(f, scale, mode, buffer);
    // Without this the next build on this thread would also run alone, and the threaded comparison
    // would compare two single-thread results.
    velloraInsideWorker() = saved;
    return buffer;
}

TEST(DepthFalloffBuffer, IsTheSameWhateverTheNumberOfThreads) {
    // A 500 x 300 disc of soft pixels: enough rows and work for several tasks.
    VelloraMaskField f = emptyField(520, 320, 10, 20, 540, 360);
    for (long y = 0; y < 320; ++y) {
        for (long x = 0; x < 520; ++x) {
            const double q = std::hypot((x - 260) / 250.0, (y - 160) / 150.0);
            // Coverage is full up to q = 0.9875 and zero from q = 1.0125, a soft band about six
            // pixels wide at the left and right ends.
            f.coverage[static_cast<size_t>(y * 520 + x)] = std::clamp((1 - q) * 40 + 0.5, 0.0, 1.0);
        }
    }
    fillChamferDistance(f);
    finishField(f);
    const unsigned cap = velloraTaskCap(std::thread::hardware_concurrency());
    if (cap < 2) GTEST_SKIP() << "one processor: every loop runs alone";
    const DepthFalloffBuffer probe = buildAlone(f, 40, true);
    // Makes sure the work really splits; with one task the comparison below would prove nothing.
    // The probe supplies the buffer's actual rows and columns.
    ASSERT_GE(velloraTasksByWork(probe.rows, probe.columns, 32768, cap), 2u);

    for (bool mode : {false, true}) {
        const DepthFalloffBuffer alone = buildAlone(f, 40, mode);
        DepthFalloffBuffer spread;
        buildDepthFalloffBuffer(f, 40, mode, spread);
        EXPECT_EQ(spread.left, alone.left);
        EXPECT_EQ(spread.top, alone.top);
        EXPECT_EQ(spread.columns, alone.columns);
        EXPECT_EQ(spread.rows, alone.rows);
        EXPECT_EQ(spread.values, alone.values);
        // Reusing a buffer that held another frame leaves nothing of it behind.
        DepthFalloffBuffer reused = buildAlone(f, 3, !mode);
        buildDepthFalloffBuffer(f, 40, mode, reused);
        EXPECT_EQ(reused.values, alone.values);
    }
}

TEST(DepthFalloffBuffer, AFieldWithoutPixelsGivesAnEmptyBufferThatReadsAsRim) {
    VelloraMaskField nothing;  // never built: no layer, no raster
    DepthFalloffBuffer buffer;
    // Old contents are put in first, to prove that the build clears the buffer even when there is
    // nothing to evaluate.
    buffer.values.assign(10, 0.25);
    buildDepthFalloffBuffer(nothing, 4.0, false, buffer);
    EXPECT_EQ(buffer.columns, 0);
    EXPECT_EQ(buffer.rows, 0);
    EXPECT_TRUE(buffer.values.empty());
    EXPECT_EQ(velloraDepthFalloffFromBuffer(buffer, 0, 0), 1.0);
    EXPECT_EQ(velloraDepthFalloffFromBuffer(buffer, -3, 7), 1.0);
}

}  // namespace

#endif

// Windows code paths: building the field from the matte world reads only the mask's neighbourhood.
#include <gtest/gtest.h>

#include "effect/variant/code_paths.h"

#if VELLORA_WINDOWS_PATHS

#include <vector>

#include "hostapi/pixel_traits.h"
#include "effect/records/field_lookup.h"
#include "effect/shape/mask_field_build.h"

using namespace vellora;

namespace {

// A matte world over its own pixel buffer; rows carry padding so that rowbytes, not the width,
// steps between rows.
template <typename Pixel>
struct Matte {
    // Three spare pixels follow each row, so in a 40-pixel-wide matte pixel (0, 1) sits at index
    // 43, not 40. Code that stepped rows by the width would land in the wrong column from row 1
    // on.
    static constexpr long kPad = 3;
    long width;
    long height;
    std::vector<Pixel> pixels;
    // The data pointer aims into this object's own pixels buffer. A copied Matte would still point
    // at the buffer of the one it came from, so the helpers take it by reference.
    PF_LayerDef world{};

    Matte(long w, long h) : width(w), height(h), pixels(static_cast<size_t>((w + kPad) * h), Pixel{}) {
        world.data = reinterpret_cast<PF_PixelPtr>(pixels.data());
        world.width = static_cast<A_long>(w);
        world.height = static_cast<A_long>(h);
        world.rowbytes = static_cast<A_long>((w + kPad) * static_cast<long>(sizeof(Pixel)));
        world.world_flags = PixelTraits<Pixel>::kDeep ? PF_WorldFlag_DEEP : 0;
    }
    // The value is in the channel's own units: full is 255 for PF_Pixel and 32768 for PF_Pixel16.
    // Because the index steps by width + kPad, an x from width to width + kPad - 1 lands in that
    // row's padding, which one test below uses on purpose.
    void setAlpha(long x, long y, unsigned a) {
        pixels[static_cast<size_t>(y * (width + kPad) + x)].alpha = static_cast<typename PixelTraits<Pixel>::Channel>(a);
    }
    // Both corners are included, unlike a PF_Rect, whose right and bottom lie one past the last
    // pixel.
    void fillAlpha(long x0, long y0, long x1, long y1, unsigned a) {
        for (long y = y0; y <= y1; ++y)
            for (long x = x0; x <= x1; ++x) setAlpha(x, y, a);
    }
    PF_Rect whole() const { return {0, 0, static_cast<A_long>(width), static_cast<A_long>(height)}; }
};

// Takes the matte's own size as the layer's. Tests where the two differ call the build directly.
template <typename Pixel>
bool buildFrom(const Matte<Pixel> &m, VelloraMaskField *f, PF_Rect scan) {
    return velloraBuildMaskFieldFromMatte<Pixel>(m.world, m.width, m.height, f, scan);
}

// Values that none of the builds below would leave behind, so a refused build that writes early is
// noticed. The frame width keeps its default of 0, which expectSentinel checks as well.
VelloraMaskField sentinelField() {
    VelloraMaskField f;
    f.width = 77;
    f.originX = -4;
    f.coverage = {0.25};
    return f;
}

void expectSentinel(const VelloraMaskField &f) {
    EXPECT_EQ(f.width, 77);
    EXPECT_EQ(f.originX, -4);
    EXPECT_EQ(f.frameWidth, 0);
    EXPECT_EQ(f.coverage, RasterVector<double>{0.25});
}

}  // namespace

TEST(MaskFieldMatte, RasterIsTheAlphaBoxGrownBySixAndClippedToTheLayer) {
    struct Case {
        const char *name;
        long x0, y0, x1, y1;                   // non-zero alpha
        long originX, originY, width, height;  // expected raster
    };
    // The expected raster is the alpha box grown by 6 on each side, then cut at the 40 x 30 layer.
    // For "only column 2", x runs from 2 - 6 = -4, cut to 0, up to 2 + 6 = 8, giving 9 columns; y
    // runs from 4 to 16, giving 13 rows.
    const Case cases[] = {
        {"only column 2", 2, 10, 2, 10, 0, 4, 9, 13},
        {"middle", 15, 12, 20, 14, 9, 6, 18, 15},
        {"bottom right corner", 39, 29, 39, 29, 33, 23, 7, 7},
        {"whole layer", 0, 0, 39, 29, 0, 0, 40, 30},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        Matte<PF_Pixel> m(40, 30);
        m.fillAlpha(k.x0, k.y0, k.x1, k.y1, 255);
        VelloraMaskField f;
        ASSERT_TRUE(buildFrom(m, &f, m.whole()));
        EXPECT_EQ(f.originX, k.originX);
        EXPECT_EQ(f.originY, k.originY);
        EXPECT_EQ(f.width, k.width);
        EXPECT_EQ(f.height, k.height);
        EXPECT_EQ(f.frameWidth, 40);
        EXPECT_EQ(f.frameHeight, 30);
        // The bounds are layer positions, not raster ones: in "middle" the raster starts at column
        // 9, yet minX stays 15.
        EXPECT_EQ(f.minX, k.x0);
        EXPECT_EQ(f.maxY, k.y1);
        EXPECT_EQ(f.coverage.size(), static_cast<size_t>(k.width * k.height));
    }
}

TEST(MaskFieldMatte, AlphaBecomesClampedCoverageAtTheSameLayerPixel) {
    Matte<PF_Pixel> m8(12, 9);
    Matte<PF_Pixel16> m16(12, 9);
    struct Case {
        long x, y;
        unsigned alpha8, alpha16;
        double c8, c16;
    };
    // 8-bit alpha is divided by 255 and deep alpha by 32768, so 51 gives 0.2 and 16384 gives 0.5.
    // The checks compare exactly, so the conversion must round as these plain divisions do.
    const Case cases[] = {
        {4, 4, 255, 32768, 1.0, 1.0},        {5, 4, 51, 16384, 51 / 255.0, 0.5},
        {6, 4, 1, 1, 1 / 255.0, 1.0 / 32768}, {7, 4, 0, 65535, 0.0, 1.0},  // beyond white clamps to 1
    };
    for (const Case &k : cases) {
        m8.setAlpha(k.x, k.y, k.alpha8);
        m16.setAlpha(k.x, k.y, k.alpha16);
    }
    VelloraMaskField f8, f16;
    ASSERT_TRUE(buildFrom(m8, &f8, m8.whole()));
    ASSERT_TRUE(buildFrom(m16, &f16, m16.whole()));
    for (const Case &k : cases) {
        EXPECT_EQ(velloraCoverageAt(f8, k.x, k.y), k.c8) << k.x;
        EXPECT_EQ(velloraCoverageAt(f16, k.x, k.y), k.c16) << k.x;
    }
}

TEST(MaskFieldMatte, OnlyTheScanRectangleIsSearched) {
    Matte<PF_Pixel> m(30, 20);
    m.fillAlpha(3, 3, 5, 5, 255);
    m.fillAlpha(20, 10, 22, 12, 255);
    struct Case {
        const char *name;
        PF_Rect scan;
        bool built;
        long minX, maxX;
    };
    // The squares cover columns 3 to 5 and 20 to 22. A scan ending at 20 stops at column 19 and so
    // misses the second square, while a scan reaching far outside is cut to the layer and finds
    // both.
    const Case cases[] = {
        {"whole layer", {0, 0, 30, 20}, true, 3, 22},
        {"right square only", {10, 0, 30, 20}, true, 20, 22},
        {"right edge exclusive", {0, 0, 20, 20}, true, 3, 5},
        {"far beyond the layer", {-100, -100, 1000, 1000}, true, 3, 22},
        {"between the squares", {7, 0, 19, 20}, false, 0, 0},
        {"inverted", {25, 15, 2, 2}, false, 0, 0},
        {"empty", {4, 4, 4, 9}, false, 0, 0},
        {"wholly off the layer", {40, 0, 90, 20}, false, 0, 0},
        {"wholly above the layer", {0, -50, 30, -1}, false, 0, 0},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        VelloraMaskField f = sentinelField();
        // The result must match before going on, since the bounds below mean something only after
        // a successful build.
        ASSERT_EQ(buildFrom(m, &f, k.scan), k.built);
        if (!k.built) {
            expectSentinel(f);
            continue;
        }
        EXPECT_EQ(f.minX, k.minX);
        EXPECT_EQ(f.maxX, k.maxX);
    }
}

TEST(MaskFieldMatte, RefusalsLeaveTheFieldAlone) {
    Matte<PF_Pixel16> empty(10, 10);
    Matte<PF_Pixel16> full(10, 10);
    full.fillAlpha(0, 0, 9, 9, 32768);
    // Keeps the size, row step and flags of the full matte, so the null pixel pointer is the one
    // reason left to refuse it.
    PF_LayerDef noData = full.world;
    noData.data = nullptr;
    struct Case {
        const char *name;
        const PF_LayerDef *world;
        long frameWidth, frameHeight;
    };
    const Case cases[] = {
        {"no alpha anywhere", &empty.world, 10, 10},
        {"no pixels", &noData, 10, 10},
        {"zero frame width", &full.world, 0, 10},
        {"negative frame height", &full.world, 10, -1},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        VelloraMaskField f = sentinelField();
        EXPECT_FALSE(velloraBuildMaskFieldFromMatte<PF_Pixel16>(*k.world, k.frameWidth, k.frameHeight, &f,
                                                                 full.whole()));
        expectSentinel(f);
    }
    // The null output stands apart from the table because there is no field to inspect afterwards;
    // the other arguments are valid.
    EXPECT_FALSE(velloraBuildMaskFieldFromMatte<PF_Pixel16>(full.world, 10, 10, nullptr, full.whole()));
}

TEST(MaskFieldMatte, OnlyFaintDeepAlphaIsNoShape) {
    Matte<PF_Pixel16> m(10, 10);
    // 300 / 32768 is 0.00916, so a box of non-zero alpha is found, but the build still has to
    // refuse it for want of a solid pixel.
    m.fillAlpha(2, 2, 6, 6, 300);  // about 0.009: inside, never solid
    VelloraMaskField f;
    EXPECT_FALSE(buildFrom(m, &f, m.whole()));
}

TEST(MaskFieldMatte, AMatteSmallerThanTheLayerReadsAsEmptyBeyondItsPixels) {
    // The margin reaches past the matte's own pixels into the rest of the layer. The buffer goes on
    // below the matte's 8 rows and beside its 10 columns with alpha that must never be read.
    Matte<PF_Pixel> m(10, 20);
    // Must run while the matte still has 20 rows of buffer. Reading one of these pixels by mistake
    // would give a coverage of 200 / 255, about 0.78, where the checks below expect 0.
    for (long y = 0; y < 20; ++y)
        for (long x = 0; x < 10 + Matte<PF_Pixel>::kPad; ++x)
            if (y >= 8 || x >= 10) m.setAlpha(x, y, 200);
    // Only the world shrinks; the Matte keeps its height of 20 and its buffer, so the rows below
    // stay in memory.
    m.world.height = 8;
    m.fillAlpha(7, 5, 9, 7, 255);
    VelloraMaskField f;
    ASSERT_TRUE(velloraBuildMaskFieldFromMatte<PF_Pixel>(m.world, 30, 20, &f, PF_Rect{0, 0, 30, 20}));
    // The square at columns 7 to 9 and rows 5 to 7 grows to columns 1 to 15 and rows -1 to 13, and
    // row -1 is cut to 0. The 30 x 20 layer does the cutting, not the 10 x 8 matte.
    EXPECT_EQ(f.originX, 1);
    EXPECT_EQ(f.originY, 0);
    EXPECT_EQ(f.width, 15);   // columns 1 to 15
    EXPECT_EQ(f.height, 14);  // rows 0 to 13
    // These lookups also go past the raster, to columns 16 to 29 and rows 14 to 19, where coverage
    // must read as 0 too.
    for (long y = 0; y < 20; ++y)
        for (long x = 10; x < 30; ++x) EXPECT_EQ(velloraCoverageAt(f, x, y), 0.0) << x << "," << y;
    for (long y = 8; y < 20; ++y)
        for (long x = 0; x < 30; ++x) EXPECT_EQ(velloraCoverageAt(f, x, y), 0.0) << x << "," << y;
    EXPECT_EQ(velloraCoverageAt(f, 9, 7), 1.0);
    EXPECT_EQ(velloraDistanceAt(f, 9, 7), 1.0);  // the matte's edge is not the raster's edge
    // The centre of the 3 x 3 square: two straight steps reach an outside pixel, and no diagonal
    // route is shorter.
    EXPECT_EQ(velloraDistanceAt(f, 8, 6), 2.0);
}

#endif

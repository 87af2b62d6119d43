// The macOS code paths' coverage raster: a scan-converted matte's alpha, per layer pixel, in [0, 1].
#include "effect/variant/code_paths.h"

#if !VELLORA_WINDOWS_PATHS

#include <gtest/gtest.h>

#include <vector>

#include "effect/shape/coverage_raster.h"

namespace {

using namespace vellora;

// A matte of Pixel with padded rows; only alpha is set.
template <typename Pixel>
struct Matte {
    Matte(A_long width, A_long height, A_long pad = 2) : pixels(static_cast<size_t>((width + pad) * height)) {
        layer.width = width;
        layer.height = height;
        layer.rowbytes = static_cast<A_long>((width + pad) * sizeof(Pixel));
        layer.data = pixels.empty() ? nullptr : reinterpret_cast<PF_PixelPtr>(pixels.data());
        // Padding holds full alpha: reading it would show as coverage where there is none.
        for (Pixel &p : pixels) p.alpha = static_cast<decltype(p.alpha)>(PixelTraits<Pixel>::kWhite);
        for (A_long y = 0; y < height; ++y) {
            for (A_long x = 0; x < width; ++x) at(x, y).alpha = 0;
        }
    }
    Pixel &at(A_long x, A_long y) { return *pixelAt<Pixel>(layer.data, layer.rowbytes, x, y); }

    std::vector<Pixel> pixels;
    PF_LayerDef layer{};
};

TEST(MatteCoverageRaster, EightBitAlphaDividedBy255) {
    Matte<PF_Pixel> matte(4, 2);
    const A_u_char alphas[] = {0, 1, 128, 255};
    for (A_long x = 0; x < 4; ++x) matte.at(x, 1).alpha = alphas[x];

    const auto produced = matteCoverageRaster<PF_Pixel>(matte.layer, 4, 2);
    const std::vector<double> raster(produced.begin(), produced.end());
    const std::vector<double> expected = {0, 0, 0, 0, 0, 1 / 255.0, 128 / 255.0, 1};
    EXPECT_EQ(raster, expected);
}

TEST(MatteCoverageRaster, SixteenBitAlphaTimesTheReciprocalAndClamped) {
    Matte<PF_Pixel16> matte(3, 2);
    const A_u_short alphas[] = {1, 16384, 32768, 40000, 65535, 12345};
    for (A_long i = 0; i < 6; ++i) matte.at(i % 3, i / 3).alpha = alphas[i];

    const auto produced = matteCoverageRaster<PF_Pixel16>(matte.layer, 3, 2);
    const std::vector<double> raster(produced.begin(), produced.end());
    const double step = 1 / 32768.0;
    // Values above white (not produced by a host) count as full coverage.
    const std::vector<double> expected = {1 * step, 0.5, 1, 1, 1, 12345 * step};
    EXPECT_EQ(raster, expected);
}

TEST(MatteCoverageRaster, EmptyLayerGivesAnEmptyRasterAndNoMemoryIsRead) {
    PF_LayerDef none{};
    EXPECT_TRUE(matteCoverageRaster<PF_Pixel>(none, 0, 5).empty());
    EXPECT_TRUE(matteCoverageRaster<PF_Pixel16>(none, 5, 0).empty());
    // A layer with size but a matte without pixel memory: nothing covered.
    EXPECT_EQ(matteCoverageRaster<PF_Pixel>(none, 2, 2), RasterVector<double>(4, 0.0));
}

}  // namespace

#endif

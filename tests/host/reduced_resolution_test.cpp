// Rendering at a reduced resolution as the host does for its previews: the layer reduced by a box,
// worlds of ceil(size / n), the downsample factors in in_data, masks drawn on the reduced grid; and
// the effect drawing there what it draws at full resolution, seen at 1/n.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "glass_scene.h"
#include "headless/host.h"
#include "headless/reduced_resolution.h"
#include "host_modules.h"
#include "testkit/preview_scenes.h"

#ifdef VELLORA_IN_DATA_RECORDER
#include <dlfcn.h>
#endif

namespace {

using headless::World;
using namespace vellora_host_tests;

TEST(ReducedLayer, SizesRoundUpAndPixelsAreTheMeanOfTheirBlock) {
    struct SizeRow {
        A_long size;
        A_u_long n;
        A_long reduced;
    };
    const SizeRow sizes[] = {{37, 1, 37}, {37, 2, 19}, {37, 3, 13}, {37, 4, 10}, {36, 4, 9}, {1, 4, 1}, {0, 2, 0}};
    for (const SizeRow &row : sizes)
        EXPECT_EQ(headless::reducedSize(row.size, PF_RationalScale{1, row.n}), row.reduced) << row.size << " / " << row.n;

    // 3 x 3 at Half: the full block, a column pair cut by the edge, a lone corner.
    World layer(3, 3, false);
    const A_u_char reds[3][3] = {{10, 21, 40}, {30, 41, 80}, {5, 6, 200}};
    for (A_long y = 0; y < 3; ++y)
        for (A_long x = 0; x < 3; ++x) layer.pixel8(x, y) = PF_Pixel{255, reds[y][x], 0, 0};
    const std::unique_ptr<World> half = headless::reducedWorld(layer, {1, 2}, {1, 2});
    ASSERT_EQ(half->width(), 2);
    ASSERT_EQ(half->height(), 2);
    EXPECT_EQ(half->pixel8(0, 0).red, 26);   // (10 + 21 + 30 + 41) / 4 = 25.5, halves up
    EXPECT_EQ(half->pixel8(1, 0).red, 60);   // (40 + 80) / 2
    EXPECT_EQ(half->pixel8(0, 1).red, 6);    // (5 + 6) / 2 = 5.5
    EXPECT_EQ(half->pixel8(1, 1).red, 200);  // the corner alone
    EXPECT_EQ(half->pixel8(1, 1).alpha, 255);

    EXPECT_THROW(headless::reducedWorld(layer, {2, 3}, {1, 1}), std::invalid_argument);
    EXPECT_THROW(headless::reducedWorld(layer, {1, 65}, {1, 1}), std::invalid_argument);
}

#ifdef VELLORA_IN_DATA_RECORDER
// What the effect is handed, read at the host's byte offsets by a module of the test's own.
TEST(ReducedRenderRecord, InDataKeepsTheLayerSizeAndCarriesTheFactorsWhileTheWorldsAreReduced) {
    headless::Host host(VELLORA_IN_DATA_RECORDER);
    ASSERT_EQ(host.start(), PF_Err_NONE);
    void *module = dlopen(VELLORA_IN_DATA_RECORDER, RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(module, nullptr);
    auto recorded = reinterpret_cast<void (*)(unsigned char *, int32_t *)>(dlsym(module, "VelloraRecordedRender"));
    ASSERT_NE(recorded, nullptr);

    struct Row {
        A_u_long nx, ny;
        A_long aspectNum;
        A_u_long aspectDen;
    };
    for (const Row &row : {Row{1, 1, 1, 1}, Row{1, 2, 9, 10}, Row{3, 3, 2, 1}, Row{4, 2, 1, 1}}) {
        SCOPED_TRACE(testing::Message() << "1/" << row.nx << " x 1/" << row.ny);
        headless::RenderRequest request;
        request.downsample_x = PF_RationalScale{1, row.nx};
        request.downsample_y = PF_RationalScale{1, row.ny};
        request.pixel_aspect_ratio = PF_RationalScale{row.aspectNum, row.aspectDen};
        World layer(37, 21, false);
        auto output = headless::outputWorldFor(request, 37, 21, false);
        ASSERT_EQ(host.render(request, layer, *output), PF_Err_NONE);

        unsigned char in[408];
        int32_t sizes[4];
        recorded(in, sizes);
        auto at = [&in](std::size_t offset) {
            int32_t v;
            std::memcpy(&v, in + offset, 4);
            return v;
        };
        EXPECT_EQ(at(252), 37);  // width: the layer's, not affected by downsampling
        EXPECT_EQ(at(256), 21);
        EXPECT_EQ(at(284), 1);   // downsample_x
        EXPECT_EQ(at(288), static_cast<int32_t>(row.nx));
        EXPECT_EQ(at(292), 1);   // downsample_y
        EXPECT_EQ(at(296), static_cast<int32_t>(row.ny));
        EXPECT_EQ(at(300), row.aspectNum);  // pixel_aspect_ratio
        EXPECT_EQ(at(304), static_cast<int32_t>(row.aspectDen));
        const int32_t width = (37 + static_cast<int32_t>(row.nx) - 1) / static_cast<int32_t>(row.nx);
        const int32_t height = (21 + static_cast<int32_t>(row.ny) - 1) / static_cast<int32_t>(row.ny);
        EXPECT_EQ(sizes[0], width);  // the input layer at the reduced size
        EXPECT_EQ(sizes[1], height);
        EXPECT_EQ(sizes[2], width);  // and the output world
        EXPECT_EQ(sizes[3], height);
    }
    dlclose(module);
}
#endif

class ReducedRender : public GlassRenderTest {};

// The host draws the mask at the resolution being rendered: a rectangle from (10, 8) to (50, 40)
// in layer pixels covers exactly the reduced pixels 5..24 x 4..19 at Half. The Windows code paths
// scan only around the outline, so a scan rectangle left in layer pixels would cut the matte.
TEST_P(ReducedRender, MatteIsTheOutlineDrawnOnTheReducedGrid) {
    auto masks = layerMasks({headless::polygonOutline({10, 8, 50, 8, 50, 40, 10, 40})});
    headless::RenderRequest request = requestFor(masks);
    request.downsample_x = request.downsample_y = PF_RationalScale{1, 2};
    World layer(64, 48, false);
    layer.fillPattern(11);
    const auto output = headless::outputWorldFor(request, 64, 48, false);
    host.setKeepMattes(true);
    ASSERT_EQ(host.render(request, layer, *output), PF_Err_NONE);
    headless::MatteCopy matte;
    ASSERT_TRUE(host.lastMatte(&matte));
    ASSERT_EQ(matte.width, 32);
    ASSERT_EQ(matte.height, 24);
    for (A_long y = 0; y < 24; ++y) {
        for (A_long x = 0; x < 32; ++x) {
            const bool inside = x >= 5 && x < 25 && y >= 4 && y < 20;
            ASSERT_EQ(matte.alpha[static_cast<std::size_t>(y * 32 + x)], inside ? 255 : 0) << x << ", " << y;
        }
    }
    expectEverythingGivenBack(host, masks.get());
}

// A Half or Quarter render looks like the full render seen at that size. The floors are a
// correctness check, not the benchmark's goal; on this layer the modules measured (Half, Quarter):
// frost 54.8 and 55.4 dB, rim and stroke 34.5 and 33.4, refraction and dispersion 34.3 and 32.8,
// everything 56.7 and 55.7. Inside distances counted in grid pixels as at full resolution gave 31.7
// and 27.3 at worst; a light stroke drawn at the middle of each grid pixel rather than over the layer
// pixels it spans, 45.4 dB on frost; a module that leaves its lengths unscaled, 25.3 and 20.8.
TEST_P(ReducedRender, PreviewIsCloseToTheFullRenderReducedByTheSameBox) {
    const struct {
        const char *scene;
        double half, quarter;
    } floors[] = {
        {"frost", 51, 51},
        {"thick rim and stroke", 33, 31},
        {"strong refraction and dispersion", 33, 31},
        {"everything", 52, 52},
    };
    World layer(960, 540, false);
    preview_scenes::paintLayer(layer);
    const std::vector<preview_scenes::Scene> scenes = preview_scenes::scenes();
    ASSERT_EQ(scenes.size(), sizeof floors / sizeof floors[0]);
    for (std::size_t i = 0; i < scenes.size(); ++i) {
        SCOPED_TRACE(scenes[i].name);
        ASSERT_EQ(scenes[i].name, floors[i].scene);
        EXPECT_GE(preview_scenes::previewPsnr(host, scenes[i], layer, 2), floors[i].half);
        EXPECT_GE(preview_scenes::previewPsnr(host, scenes[i], layer, 4), floors[i].quarter);
    }
}

VELLORA_FOR_BOTH_MODULES(ReducedRender);

// The two code paths draw the same pixels at every resolution.
TEST(ReducedRenderModules, BothModulesDrawTheSamePixels) {
    headless::Host windows(VELLORA_MODULE_WINPATHS), mac(VELLORA_MODULE_MACPATHS);
    ASSERT_EQ(windows.start(), PF_Err_NONE);
    ASSERT_EQ(mac.start(), PF_Err_NONE);
    for (bool deep : {false, true}) {
        World layer(203, 117, deep);
        preview_scenes::paintLayer(layer);
        for (A_u_long n : {2u, 3u, 4u}) {
            for (const preview_scenes::Scene &scene : preview_scenes::scenes()) {
                SCOPED_TRACE(testing::Message() << scene.name << " at 1/" << n << (deep ? ", 16-bit" : ", 8-bit"));
                auto a = preview_scenes::render(windows, scene, layer, n);
                auto b = preview_scenes::render(mac, scene, layer, n);
                ASSERT_TRUE(a && b);
                EXPECT_TRUE(a->samePixels(*b));
            }
        }
    }
}

}  // namespace

// The mask-field cache of the Windows module, seen through the host: which renders skip the scan
// conversion (no new_world, no MaskWorldWithPath) and that a field found in the cache draws the
// same bytes as one built afresh. The cache outlives every Host of this program (the module stays
// loaded), so each test renders outlines no other test uses.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "glass_scene.h"
#include "headless/reduced_resolution.h"

namespace {

using headless::AnimatedMask;
using headless::Host;
using headless::LayerMask;
using headless::LayerMasks;
using headless::MaskOutline;
using headless::RenderRequest;
using headless::World;
using namespace vellora_host_tests;

class MaskCache : public ::testing::Test {
protected:
    MaskCache() : host(VELLORA_MODULE_WINPATHS) {}
    void SetUp() override { ASSERT_EQ(host.start(), PF_Err_NONE); }

    long scanConversions() const { return host.faults().count("PF_MaskWorldWithPath"); }
    long newWorlds() const { return host.faults().count("new_world"); }

    // Renders one frame into worlds and reports how many scratch worlds it made.
    long render(const RenderRequest &request, RenderWorlds &worlds) {
        const long before = newWorlds();
        EXPECT_EQ(host.render(request, worlds.input, worlds.output), PF_Err_NONE);
        return newWorlds() - before;
    }

    // The same for a layer of that size, at the request's resolution.
    long renderLayer(const RenderRequest &request, A_long width, A_long height, bool deep) {
        RenderWorlds worlds(width, height, deep);
        const auto output = headless::outputWorldFor(request, width, height, deep);
        const long before = newWorlds();
        EXPECT_EQ(host.render(request, worlds.input, *output), PF_Err_NONE);
        return newWorlds() - before;
    }

    RenderRequest requestFor(std::shared_ptr<const LayerMasks> masks) const {
        RenderRequest request;
        request.masks = std::move(masks);
        return request;
    }

    mutable Host host;
};

TEST_F(MaskCache, SecondRenderOfAFrameSkipsTheScanConversionAndDrawsTheSameBytes) {
    auto masks = layerMasks({uniqueRectangle(12, 10, 60, 50)});
    RenderWorlds first(80, 64, false);
    RenderWorlds second(80, 64, false);
    EXPECT_EQ(render(requestFor(masks), first), 1);
    ASSERT_FALSE(first.outputIsInput());

    const long masked = scanConversions();
    EXPECT_EQ(render(requestFor(masks), second), 0);
    EXPECT_EQ(scanConversions(), masked);
    EXPECT_TRUE(second.output.samePixels(first.output));
    // A hit still checks the outline back in.
    EXPECT_EQ(masks->checkins(), 2);
    expectEverythingGivenBack(host, masks.get());
}

TEST_F(MaskCache, SeventeenthAnimatedFrameEvictsTheFirst) {
    // The rectangle's right edge moves one pixel per frame (24 frames a second, keyed per frame).
    const double s = uniqueShift();
    AnimatedMask moving;
    for (int frame = 0; frame < 17; ++frame) {
        const double right = 40 + frame + s;
        moving.addKeyframe(frame / 24.0, headless::polygonOutline({10 + s, 8, right, 8, right, 40, 10 + s, 40}).vertices);
    }
    std::vector<LayerMask> layer;
    layer.push_back(LayerMask{moving, {}});
    auto masks = std::make_shared<LayerMasks>(std::move(layer));

    auto frameRequest = [&](int frame) {
        RenderRequest request = requestFor(masks);
        request.current_time = frame;
        return request;
    };
    for (int frame = 0; frame < 17; ++frame) {
        RenderWorlds worlds(72, 48, false);
        EXPECT_EQ(render(frameRequest(frame), worlds), 1) << "frame " << frame;
    }
    // The last sixteen are held, newest to oldest; the first went when the seventeenth was filed.
    for (int frame : {16, 9, 1}) {
        RenderWorlds worlds(72, 48, false);
        EXPECT_EQ(render(frameRequest(frame), worlds), 0) << "frame " << frame;
    }
    RenderWorlds again(72, 48, false);
    EXPECT_EQ(render(frameRequest(0), again), 1);
    expectEverythingGivenBack(host, masks.get());
}

// The key holds the outline and the frame geometry, not the mask's identity or the time.
TEST_F(MaskCache, EqualOutlinesOnEqualLayersShareOneField) {
    const MaskOutline outline = uniqueRectangle(14, 12, 50, 44);
    auto layerA = layerMasks({outline});
    auto layerB = layerMasks({uniqueRectangle(2, 2, 20, 20), outline});  // the same outline as mask 2

    RenderWorlds a(64, 56, false);
    EXPECT_EQ(render(requestFor(layerA), a), 1);

    RenderRequest second = requestFor(layerB);
    second.overrides.setPath(kGlassShapePath, 2);
    second.current_time = 100;
    RenderWorlds b(64, 56, false);
    EXPECT_EQ(render(second, b), 0);
    EXPECT_TRUE(b.output.samePixels(a.output));
}

TEST_F(MaskCache, OtherFrameGeometryGetsItsOwnField) {
    auto masks = layerMasks({uniqueRectangle(10, 10, 40, 36)});
    RenderWorlds base(64, 48, false);
    EXPECT_EQ(render(requestFor(masks), base), 1);

    struct Row {
        const char *label;
        void (*change)(RenderRequest &);
        A_long width;
        bool deep;
    };
    const Row rows[] = {
        {"draft quality", [](RenderRequest &r) { r.quality = PF_Quality_LO; }, 64, false},
        {"half resolution across", [](RenderRequest &r) { r.downsample_x = PF_RationalScale{1, 2}; }, 64, false},
        {"half resolution down", [](RenderRequest &r) { r.downsample_y = PF_RationalScale{1, 2}; }, 64, false},
        {"other pixel aspect", [](RenderRequest &r) { r.pixel_aspect_ratio = PF_RationalScale{2, 1}; }, 64, false},
        {"other output origin", [](RenderRequest &r) { r.output_origin_x = 3; }, 64, false},
        {"wider layer", [](RenderRequest &) {}, 65, false},
        {"16-bit layer", [](RenderRequest &) {}, 64, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.label);
        RenderRequest request = requestFor(masks);
        row.change(request);
        EXPECT_EQ(renderLayer(request, row.width, 48, row.deep), 1);
        EXPECT_EQ(renderLayer(request, row.width, 48, row.deep), 0);
    }
    RenderWorlds back(64, 48, false);
    EXPECT_EQ(render(requestFor(masks), back), 0);
    EXPECT_TRUE(back.output.samePixels(base.output));
}

// Renders of outlines the cache cannot or must not keep are built every time, and draw what the
// module without a cache draws.
TEST_F(MaskCache, UncacheableOutlinesAreBuiltEveryTimeAndDrawnAsWithoutCache) {
    Host reference(VELLORA_MODULE_MACPATHS);
    ASSERT_EQ(reference.start(), PF_Err_NONE);

    // 4097 segments: a closed polygon of 4097 vertices around an ellipse-like star.
    MaskOutline many;
    const double s = uniqueShift();
    for (int i = 0; i < 4097; ++i) {
        const double t = 6.283185307179586 * i / 4097;
        const double r = 20 + 3 * ((i % 2) ? 1 : 0);
        many.vertices.push_back(headless::cornerVertex(40 + s + r * std::cos(t), 32 + r * 0.8 * std::sin(t)));
    }
    headless::MaskQuirks undeliverable;
    undeliverable.undeliverableVertex = 3;

    struct Row {
        const char *label;
        std::shared_ptr<LayerMasks> masks;
        std::shared_ptr<LayerMasks> plain;  // what the reference module renders
    };
    const MaskOutline square = uniqueRectangle(16, 12, 60, 52);
    const Row rows[] = {
        {"4097 segments", layerMasks({many}), layerMasks({many})},
        {"vertex the host cannot deliver", layerMasks({square}, undeliverable), layerMasks({square})},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.label);
        RenderWorlds expected(80, 64, false);
        ASSERT_EQ(reference.render(requestFor(row.plain), expected.input, expected.output), PF_Err_NONE);
        for (int pass = 0; pass < 2; ++pass) {
            RenderWorlds worlds(80, 64, false);
            EXPECT_EQ(render(requestFor(row.masks), worlds), 1) << "pass " << pass;
            EXPECT_TRUE(worlds.output.samePixels(expected.output)) << "pass " << pass;
        }
        expectEverythingGivenBack(host, row.masks.get());
    }
}

// Coverage and distance take 16 bytes a pixel: a 2100 x 2100 mask's field is over 64 MiB.
TEST_F(MaskCache, FieldOverTheByteLimitIsNeverFiled) {
    auto masks = layerMasks({uniqueRectangle(4, 4, 2104, 2104)});
    RenderRequest request = requestFor(masks);
    // The light alone keeps the two large renders quick.
    for (int index : {kRefraction, kDepth, kDispersion, kFrost, kSplay, kNoiseAmount, kColorOpacity}) {
        request.overrides.setSlider(index, 0);
    }
    RenderWorlds first(2112, 2112, false);
    EXPECT_EQ(render(request, first), 1);
    RenderWorlds second(2112, 2112, false);
    EXPECT_EQ(render(request, second), 1);
    EXPECT_TRUE(second.output.samePixels(first.output));
    expectEverythingGivenBack(host, masks.get());
}

// Host threads rendering the same and different frames at once: every render draws what a single
// render of its frame draws with the cache out of the way.
TEST_F(MaskCache, ConcurrentRendersDrawWhatOneThreadDraws) {
    const double s = uniqueShift();
    AnimatedMask moving;
    for (int frame = 0; frame < 4; ++frame) {
        const double top = 10 + 3 * frame;
        moving.addKeyframe(frame / 24.0, headless::polygonOutline({12 + s, top, 58 + s, top, 58 + s, 50, 12 + s, 50}).vertices);
    }
    std::vector<LayerMask> layer;
    layer.push_back(LayerMask{moving, {}});
    auto masks = std::make_shared<const LayerMasks>(std::move(layer));
    auto frameRequest = [&](int frame) {
        RenderRequest request = requestFor(masks);
        request.current_time = frame;
        return request;
    };

    // References from a second host on the same module whose outlines never yield a cache key.
    Host uncached(VELLORA_MODULE_WINPATHS);
    ASSERT_EQ(uncached.start(), PF_Err_NONE);
    uncached.faults().failOn("PF_PathIsOpen", 1, PF_Err_BAD_CALLBACK_PARAM, true);
    std::vector<std::unique_ptr<RenderWorlds>> expected;
    for (int frame = 0; frame < 4; ++frame) {
        expected.push_back(std::make_unique<RenderWorlds>(72, 56, false));
        ASSERT_EQ(uncached.render(frameRequest(frame), expected.back()->input, expected.back()->output), PF_Err_NONE);
    }
    ASSERT_EQ(uncached.faults().count("PF_MaskWorldWithPath"), 4);

    const int threads = 6;
    const int rendersPerThread = 8;
    std::atomic<int> wrong{0};
    std::atomic<int> failed{0};
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t) {
        pool.emplace_back([&, t] {
            for (int i = 0; i < rendersPerThread; ++i) {
                const int frame = (t + i) % 4;
                RenderWorlds worlds(72, 56, false);
                if (host.render(frameRequest(frame), worlds.input, worlds.output) != PF_Err_NONE) ++failed;
                if (!worlds.output.samePixels(expected[frame]->output)) ++wrong;
            }
        });
    }
    for (std::thread &t : pool) t.join();
    EXPECT_EQ(failed.load(), 0);
    EXPECT_EQ(wrong.load(), 0);
    // At least one render per frame built a field, and after all of them finished each frame is found.
    EXPECT_GE(scanConversions(), 4);
    EXPECT_LE(scanConversions(), threads * rendersPerThread);
    for (int frame = 0; frame < 4; ++frame) {
        RenderWorlds worlds(72, 56, false);
        EXPECT_EQ(render(frameRequest(frame), worlds), 0) << frame;
        EXPECT_TRUE(worlds.output.samePixels(expected[frame]->output)) << frame;
    }
    expectEverythingGivenBack(host, masks.get());
}

}  // namespace

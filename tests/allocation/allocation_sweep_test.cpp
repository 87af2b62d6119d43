// Every allocation a frame makes in the module can fail: for each kind of frame (Windows and macOS
// module, 8 and 16 bits, frost on and off, a field built afresh or found in the cache) the test
// counts the module's allocations in one render, then renders the frame once for every n with the
// nth allocation failing. Each time:
//   - the render fails with PF_Err_OUT_OF_MEMORY, or succeeds with the right bytes;
//   - every suite, scratch world and outline the module took is given back;
//   - nothing stays allocated that a render that succeeded would not have left (the cache replaces
//     one field by another of the same size, so the program's live allocations come back to where
//     they were);
//   - the next render of the same frame succeeds and draws exactly what a render without the cache
//     draws, so no half-built field was filed.
// The scratch matte the host makes fails too, as the host's own PF_Err_OUT_OF_MEMORY. The sanitizer
// build adds LeakSanitizer's account when the program ends.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "tests/allocation/failing_allocator.h"
#include "tests/host/glass_scene.h"

namespace {

using headless::Host;
using headless::LayerMasks;
using headless::MaskOutline;
using headless::RenderRequest;
using namespace vellora_host_tests;

constexpr A_long kWidth = 64, kHeight = 48;
// Filling the Windows cache's sixteen places before the sweep makes every later filing replace an
// entry of the same size.
constexpr int kCacheEntries = 16;

struct FrameKind {
    const char *module;
    bool deep;
    bool frost;
    bool cached;  // the field is in the cache before the render (Windows module only)
};

std::string describe(const FrameKind &kind) {
    return std::string(std::strstr(kind.module, "winpaths") ? "winpaths" : "macpaths") + (kind.deep ? " 16-bit" : " 8-bit") +
           (kind.frost ? " frost" : " clear") + (kind.cached ? " cache hit" : " fresh field");
}

// The lens every frame shows: curved sides, a field of a few thousand pixels.
std::shared_ptr<LayerMasks> lensLayer() {
    MaskOutline o;
    o.vertices = {headless::smoothVertex(10, 24, 0, 9, 0, -9), headless::smoothVertex(32, 6, -12, 0, 12, 0),
                  headless::smoothVertex(54, 24, 0, -9, 0, 9), headless::smoothVertex(32, 42, 12, 0, -12, 0)};
    return layerMasks({o});
}

class AllocationSweep : public ::testing::TestWithParam<FrameKind> {
protected:
    AllocationSweep() : host(GetParam().module), reference(GetParam().module) {}

    void SetUp() override {
        ASSERT_EQ(host.start(), PF_Err_NONE);
        ASSERT_EQ(reference.start(), PF_Err_NONE);
        // The reference host's outlines never give a cache key: it always builds its own field.
        reference.faults().failOn("PF_PathIsOpen", 1, PF_Err_BAD_CALLBACK_PARAM, true);
        ASSERT_TRUE(allocation_failure::watchModule(GetParam().module));
    }

    // Every attempt has a cache key of its own, through the output origin: the key holds it, while
    // the pixels and the allocations do not depend on it.
    RenderRequest requestFor(const std::shared_ptr<const LayerMasks> &masks, int attempt) const {
        RenderRequest request;
        request.masks = masks;
        request.output_origin_y = attempt;
        if (!GetParam().frost) request.overrides.setSlider(kFrost, 0);
        return request;
    }

    PF_Err render(Host &on, int attempt, RenderWorlds &worlds) {
        auto masks = lensLayer();
        const PF_Err err = on.render(requestFor(masks, attempt), worlds.input, worlds.output);
        EXPECT_EQ(masks->outstanding(), 0);
        EXPECT_EQ(masks->rejectedCheckins(), 0);
        return err;
    }

    // The frame the attempt renders: the same cached one for cache hits, else one of its own.
    int outlineOf(int attempt) const { return GetParam().cached ? 0 : attempt; }

    Host host;
    Host reference;
};

TEST_P(AllocationSweep, EveryFailedAllocationEndsTheFrameCleanly) {
    const FrameKind kind = GetParam();
    SCOPED_TRACE(describe(kind));
    // Warm up: the worker pool started, the cache full (its last entry the cached outline).
    for (int i = 0; i < kCacheEntries; ++i) {
        RenderWorlds worlds(kWidth, kHeight, kind.deep);
        ASSERT_EQ(render(host, 100000 + i, worlds), PF_Err_NONE);
    }
    RenderWorlds first(kWidth, kHeight, kind.deep);
    ASSERT_EQ(render(host, 0, first), PF_Err_NONE);

    allocation_failure::arm(0);
    RenderWorlds counting(kWidth, kHeight, kind.deep);
    const PF_Err counted = render(host, outlineOf(1), counting);
    const long allocations = allocation_failure::disarm();
    ASSERT_EQ(counted, PF_Err_NONE);
    ASSERT_GT(allocations, 0);

    for (long n = 1; n <= allocations; ++n) {
        SCOPED_TRACE(testing::Message() << "allocation " << n << " of " << allocations);
        const int attempt = outlineOf(static_cast<int>(n) + 1);
        RenderWorlds expected(kWidth, kHeight, kind.deep);
        ASSERT_EQ(render(reference, attempt, expected), PF_Err_NONE);

        const long liveBefore = allocation_failure::liveAllocations();
        {
            RenderWorlds failing(kWidth, kHeight, kind.deep);
            allocation_failure::arm(n);
            const PF_Err err = render(host, attempt, failing);
            allocation_failure::disarm();
            EXPECT_TRUE(allocation_failure::fired());
            if (err == PF_Err_NONE) {
                EXPECT_TRUE(failing.output.samePixels(expected.output));
            } else {
                EXPECT_EQ(err, PF_Err_OUT_OF_MEMORY);
            }
            expectEverythingGivenBack(host, nullptr);

            RenderWorlds next(kWidth, kHeight, kind.deep);
            EXPECT_EQ(render(host, attempt, next), PF_Err_NONE);
            EXPECT_TRUE(next.output.samePixels(expected.output));
        }
        EXPECT_EQ(allocation_failure::liveAllocations(), liveBefore);
        if (HasFailure()) break;  // one broken allocation is enough to read
    }

    // The scratch matte is the host's allocation: when the host has no memory for it, its own code
    // comes back and the frame after is whole.
    if (kind.cached) return;
    const int attempt = outlineOf(static_cast<int>(allocations) + 2);
    RenderWorlds expected(kWidth, kHeight, kind.deep);
    ASSERT_EQ(render(reference, attempt, expected), PF_Err_NONE);
    host.faults().failOn("new_world", 1, PF_Err_OUT_OF_MEMORY);
    RenderWorlds failing(kWidth, kHeight, kind.deep);
    EXPECT_EQ(render(host, attempt, failing), PF_Err_OUT_OF_MEMORY);
    EXPECT_EQ(host.faults().injected("new_world"), 1);
    expectEverythingGivenBack(host, nullptr);
    RenderWorlds next(kWidth, kHeight, kind.deep);
    EXPECT_EQ(render(host, attempt, next), PF_Err_NONE);
    EXPECT_TRUE(next.output.samePixels(expected.output));
}

const FrameKind kKinds[] = {
    {VELLORA_MODULE_WINPATHS, false, true, false},  {VELLORA_MODULE_WINPATHS, false, false, false},
    {VELLORA_MODULE_WINPATHS, true, true, false},   {VELLORA_MODULE_WINPATHS, true, false, false},
    {VELLORA_MODULE_WINPATHS, false, true, true},   {VELLORA_MODULE_WINPATHS, true, false, true},
    {VELLORA_MODULE_MACPATHS, false, true, false},  {VELLORA_MODULE_MACPATHS, false, false, false},
    {VELLORA_MODULE_MACPATHS, true, true, false},   {VELLORA_MODULE_MACPATHS, true, false, false},
};

INSTANTIATE_TEST_SUITE_P(Frames, AllocationSweep, ::testing::ValuesIn(kKinds),
                         [](const ::testing::TestParamInfo<FrameKind> &info) {
                             std::string name = describe(info.param);
                             for (char &c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

}  // namespace

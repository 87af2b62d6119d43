// Eight host threads render a hundred frames each through both modules at once: both depths, frost
// on and off, an animated outline (a new field on every frame, so the Windows cache keeps filing and
// evicting), one outline shared by two masks (cache hits), and large frames whose fields push the
// cache against its byte limit. Every frame must come out byte for byte as it came out when the
// same frame was rendered alone, and the Windows module's cache must never hold more than 16
// entries or 64 MiB, watched from another thread while the renders run.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include "headless/host.h"
#include "headless/layer_masks.h"
#include "headless/raster/mask_outline.h"

namespace {

using headless::AnimatedMask;
using headless::Host;
using headless::LayerMask;
using headless::LayerMasks;
using headless::RenderRequest;
using headless::World;

constexpr int kThreads = 8;
constexpr int kFramesPerThread = 100;
constexpr uint64_t kCacheEntryLimit = 16;
constexpr uint64_t kCacheByteLimit = 64ull << 20;

// params[] indices.
constexpr int kIntensity = 3, kRefraction = 7, kDepth = 8, kDispersion = 9, kFrost = 10, kSplay = 11,
              kColorOpacity = 16, kGlassShapePath = 18;

typedef void (*CacheProbe)(uint64_t *entries, uint64_t *bytes);

// The test copy of the Windows module exports one function more, through which the cache is seen.
CacheProbe cacheProbeOf(const char *modulePath) {
    void *handle = dlopen(modulePath, RTLD_NOW | RTLD_NOLOAD);
    if (handle == nullptr) return nullptr;
    auto probe = reinterpret_cast<CacheProbe>(dlsym(handle, "VelloraProbeMaskFieldCache"));
    dlclose(handle);  // the Host keeps the module loaded
    return probe;
}

// A closed polygon through (x, y) pairs.
std::vector<PF_PathVertex> polygon(const std::vector<double> &xy) { return headless::polygonOutline(xy).vertices; }

std::shared_ptr<const LayerMasks> masksOf(std::vector<AnimatedMask> shapes) {
    std::vector<LayerMask> masks;
    for (AnimatedMask &shape : shapes) masks.push_back(LayerMask{std::move(shape), {}});
    return std::make_shared<const LayerMasks>(std::move(masks));
}

// A kind of frame: the layer's size and masks, how many distinct frames its animation has, and the
// depths it is rendered at.
struct Scene {
    A_long width, height;
    std::shared_ptr<const LayerMasks> masks;
    int frames;
    bool deepToo;
    bool large;
};

// A lens drifting and changing shape over two seconds: every frame at 24 per second is a new outline.
Scene animatedScene() {
    AnimatedMask lens;
    lens.addKeyframe(0.0, polygon({6, 5, 30, 4, 44, 18, 28, 33, 8, 26}));
    lens.addKeyframe(2.0, polygon({14, 9, 40, 6, 50, 24, 30, 34, 12, 30}));
    return Scene{56, 40, masksOf({lens}), 48, true, false};
}

// Two masks with the same outline: the cache files one field for both.
Scene sharedScene() {
    AnimatedMask circle(headless::circleOutline(24, 18, 13));
    return Scene{48, 36, masksOf({circle, circle}), 1, true, false};
}

// Fields of about 4.8 MB each (16 bytes per pixel of the mask's box): fifteen of them are over 64 MiB.
Scene largeScene() {
    AnimatedMask slab;
    slab.addKeyframe(0.0, polygon({8, 8, 710, 8, 710, 412, 8, 412}));
    slab.addKeyframe(1.0, polygon({8, 6, 712, 6, 712, 410, 8, 410}));  // 16 frames, 16 outlines
    return Scene{720, 420, masksOf({slab}), 16, false, true};
}

// One frame to render: which module, scene, frame of its animation, depth, mask and frost.
struct Job {
    int module;
    int scene;
    int frame;
    bool deep;
    PF_PathID path;
    bool frost;
};

RenderRequest requestFor(const Scene &scene, const Job &job) {
    RenderRequest request;
    request.masks = scene.masks;
    request.current_time = job.frame;
    request.time_scale = scene.large ? 16 : 24;
    request.overrides.setPath(kGlassShapePath, job.path);
    if (!job.frost) request.overrides.setSlider(kFrost, 0);
    if (scene.large) {
        // The light alone keeps the large frames quick: the field is what they are for.
        for (int index : {kRefraction, kDepth, kDispersion, kFrost, kSplay, kColorOpacity})
            request.overrides.setSlider(index, 0);
        request.overrides.setSlider(kIntensity, 60);
    }
    return request;
}

std::unique_ptr<World> renderJob(Host &host, const Scene &scene, const Job &job, PF_Err *err) {
    World input(scene.width, scene.height, job.deep);
    input.fillPattern(17);
    auto output = std::make_unique<World>(scene.width, scene.height, job.deep);
    *err = host.render(requestFor(scene, job), input, *output);
    return output;
}

class RenderStress : public ::testing::Test {
protected:
    RenderStress() {
        hosts.push_back(std::make_unique<Host>(VELLORA_MODULE_WINPATHS_PROBE));
        hosts.push_back(std::make_unique<Host>(VELLORA_MODULE_MACPATHS));
        scenes = {animatedScene(), sharedScene(), largeScene()};
    }

    void SetUp() override {
        for (auto &host : hosts) ASSERT_EQ(host->start(), PF_Err_NONE);
        probe = cacheProbeOf(VELLORA_MODULE_WINPATHS_PROBE);
        ASSERT_NE(probe, nullptr);
    }

    // Every distinct frame, the large ones last (so that, rendered in order, they end up filling the
    // cache by bytes). The large frames go through the Windows module only: the macOS module has no
    // cache, and its whole-layer rasters make them slow.
    std::vector<Job> distinctJobs() const {
        std::vector<Job> jobs;
        for (int scene = 0; scene < static_cast<int>(scenes.size()); ++scene) {
            const Scene &s = scenes[scene];
            for (int module = 0; module < (s.large ? 1 : 2); ++module)
                for (bool deep : {false, true}) {
                    if (deep && !s.deepToo) continue;
                    for (PF_PathID path = 1; path <= s.masks->masks.size(); ++path)
                        for (int frame = 0; frame < s.frames; ++frame)
                            jobs.push_back(Job{module, scene, frame, deep, path, (frame + path) % 2 == 0});
                }
        }
        return jobs;
    }

    void cacheNow(uint64_t *entries, uint64_t *bytes) const { probe(entries, bytes); }

    std::vector<std::unique_ptr<Host>> hosts;
    std::vector<Scene> scenes;
    CacheProbe probe = nullptr;
};

TEST_F(RenderStress, EightThreadsDrawWhatOneThreadDrawsAndTheCacheStaysWithinItsLimits) {
    const std::vector<Job> jobs = distinctJobs();
    std::vector<std::unique_ptr<World>> expected;
    for (const Job &job : jobs) {
        PF_Err err = PF_Err_NONE;
        expected.push_back(renderJob(*hosts[job.module], scenes[job.scene], job, &err));
        ASSERT_EQ(err, PF_Err_NONE);
    }
    // The two modules draw the same pixels: each Windows frame that has a macOS twin matches it.
    for (size_t i = 0; i < jobs.size(); ++i) {
        for (size_t j = 0; j < jobs.size(); ++j) {
            const Job &a = jobs[i], &b = jobs[j];
            if (a.module == 0 && b.module == 1 && a.scene == b.scene && a.frame == b.frame && a.deep == b.deep &&
                a.path == b.path) {
                EXPECT_TRUE(expected[i]->samePixels(*expected[j])) << "scene " << a.scene << " frame " << a.frame;
            }
        }
    }
    // Sixteen large fields filed in a row: the byte limit, not the entry limit, decides what stays.
    uint64_t entries = 0, bytes = 0;
    cacheNow(&entries, &bytes);
    EXPECT_LT(entries, kCacheEntryLimit);
    EXPECT_GT(bytes, kCacheByteLimit - (8ull << 20));
    EXPECT_LE(bytes, kCacheByteLimit);

    std::vector<size_t> large, small;
    for (size_t i = 0; i < jobs.size(); ++i) (scenes[jobs[i].scene].large ? large : small).push_back(i);
    const long scansBefore = hosts[0]->faults().count("PF_MaskWorldWithPath");
    std::atomic<int> failed{0}, wrong{0}, running{kThreads}, windowsRenders{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            std::mt19937 pick(1000 + t);
            for (int i = 0; i < kFramesPerThread; ++i) {
                // Two frames in a hundred are large.
                const std::vector<size_t> &from = i % 50 == 7 ? large : small;
                const size_t index = from[std::uniform_int_distribution<size_t>(0, from.size() - 1)(pick)];
                const Job &job = jobs[index];
                PF_Err err = PF_Err_NONE;
                const std::unique_ptr<World> output = renderJob(*hosts[job.module], scenes[job.scene], job, &err);
                if (err != PF_Err_NONE) ++failed;
                if (!output->samePixels(*expected[index])) ++wrong;
                if (job.module == 0) ++windowsRenders;
            }
            --running;
        });
    }
    uint64_t mostEntries = 0, mostBytes = 0;
    long samples = 0;
    while (running.load() > 0) {
        cacheNow(&entries, &bytes);
        mostEntries = std::max(mostEntries, entries);
        mostBytes = std::max(mostBytes, bytes);
        ++samples;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    for (std::thread &thread : threads) thread.join();

    EXPECT_EQ(failed.load(), 0);
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_GT(samples, 0);
    EXPECT_LE(mostEntries, kCacheEntryLimit);
    EXPECT_LE(mostBytes, kCacheByteLimit);
    // Both kinds of render happened in the Windows module: some frames were scan-converted (misses),
    // others were not (hits).
    const long scans = hosts[0]->faults().count("PF_MaskWorldWithPath") - scansBefore;
    EXPECT_GT(scans, 0);
    EXPECT_LT(scans, windowsRenders.load());
    for (auto &host : hosts) {
        EXPECT_EQ(host->suites().outstanding(), 0);
        EXPECT_EQ(host->worlds().live(), 0);
    }
    for (const Scene &scene : scenes) EXPECT_EQ(scene.masks->outstanding(), 0);
}

}  // namespace

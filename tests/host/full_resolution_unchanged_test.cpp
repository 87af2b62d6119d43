// Full resolution with square pixels draws what it drew before the effect learnt reduced
// resolutions: the checksums below were recorded with the modules built from the tree before that
// change, and every pixel of these frames must still match them.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>

#include "headless/host.h"
#include "host_modules.h"
#include "testkit/preview_scenes.h"

namespace {

// FNV-1a over the pixels, row after row (padding left out).
uint64_t pixelChecksum(const headless::World &world) {
    uint64_t h = 14695981039346656037ull;
    const std::size_t rowBytes = static_cast<std::size_t>(world.width()) * (world.deep() ? 8 : 4);
    for (A_long y = 0; y < world.height(); ++y) {
        const unsigned char *row = world.deep() ? reinterpret_cast<const unsigned char *>(&world.pixel16(0, y))
                                                : reinterpret_cast<const unsigned char *>(&world.pixel8(0, y));
        for (std::size_t i = 0; i < rowBytes; ++i) h = (h ^ row[i]) * 1099511628211ull;
    }
    return h;
}

class FullResolutionUnchanged : public ::testing::TestWithParam<const char *> {};

TEST_P(FullResolutionUnchanged, FramesMatchTheChecksumsRecordedBeforeReducedResolutions) {
    headless::Host host(GetParam());
    ASSERT_EQ(host.start(), PF_Err_NONE);
    std::vector<preview_scenes::Scene> scenes = preview_scenes::scenes();
    scenes.push_back({"grain", {{"Noise Amount", 60}, {"Frost", 20}}});
    scenes.push_back({"defaults", {}});
    // Recorded from both modules built from the tree before the change (commit f46f902), in the order
    // of scenes, 8-bit then 16-bit; the two modules gave the same sums.
    const uint64_t expected[][2] = {
        {0x404601e63265b035ull, 0x28a566b381234dfeull},  // frost
        {0x4ee314da798ce075ull, 0x89e4309948bc5919ull},  // thick rim and stroke
        {0x44b4166bea1b1c10ull, 0x8bd3c36e1e91cfd7ull},  // strong refraction and dispersion
        {0xc4f3240caa327f67ull, 0xfb339275e41792fcull},  // everything
        {0xc9d0954e11216b2bull, 0xc5a878964d9bd41aull},  // grain
        {0x34ecd26799964108ull, 0xd4fde3fc750e686cull},  // defaults
    };
    ASSERT_EQ(scenes.size(), sizeof expected / sizeof expected[0]);
    for (int deep = 0; deep < 2; ++deep) {
        headless::World layer(211, 127, deep == 1);
        preview_scenes::paintLayer(layer);
        for (std::size_t i = 0; i < scenes.size(); ++i) {
            SCOPED_TRACE(scenes[i].name + (deep ? ", 16-bit" : ", 8-bit"));
            auto out = preview_scenes::render(host, scenes[i], layer, 1);
            ASSERT_TRUE(out);
            const uint64_t sum = pixelChecksum(*out);
            char text[32];
            std::snprintf(text, sizeof text, "0x%016llxull", static_cast<unsigned long long>(sum));
            EXPECT_EQ(sum, expected[i][deep]) << text;
        }
    }
}

VELLORA_FOR_BOTH_MODULES(FullResolutionUnchanged);

}  // namespace

// The scratch shelf: big vectors come back without being cleared, the shelf stays within its
// bounds, concurrent renders never share a vector, and frames, fields, frost backdrops and falloff
// buffers built over recycled, dirty buffers equal those built over fresh ones.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <thread>
#include <vector>

#include "effect/frost/frost_backdrop.h"
#include "effect/memory/scratch_vectors.h"
#include "effect/optics/depth_falloff.h"
#include "testkit/render_test_scene.h"

namespace {

using namespace render_test;
using vellora::giveBackScratchVector;
using vellora::kScratchMaxBytes;
using vellora::kScratchMaxPerType;
using vellora::RasterVector;
using vellora::ScratchShelf;
using vellora::takeScratchVector;

// Doubles in a vector just over the size the shelf keeps.
constexpr size_t kBig = vellora::kScratchMinBytes / sizeof(double) + 16;

// Empties the shelf of one element type; returns how many vectors it held.
template <typename T>
int drain() {
    int held = 0;
    while (ScratchShelf<T>::instance().take(0).capacity() > 0) ++held;
    return held;
}

void drainAll() {
    drain<double>();
    drain<PF_Pixel>();
    drain<PF_Pixel16>();
}

TEST(ScratchVectors, ABigVectorComesBackAsItWasLeft) {
    drainAll();
    RasterVector<double> v = takeScratchVector<double>(kBig);
    ASSERT_EQ(v.size(), kBig);
    for (double &d : v) d = 7.5;
    const double *memory = v.data();
    giveBackScratchVector(v);
    EXPECT_TRUE(v.empty());

    const RasterVector<double> again = takeScratchVector<double>(kBig - 10);
    EXPECT_EQ(again.data(), memory);
    EXPECT_EQ(again.size(), kBig - 10);
    EXPECT_EQ(again.front(), 7.5);  // not cleared: the users write every element themselves
    EXPECT_EQ(again.back(), 7.5);
}

TEST(ScratchVectors, WhatDoesNotFitIsNotTakenNorKept) {
    drainAll();
    RasterVector<double> held = takeScratchVector<double>(kBig);
    const double *heldMemory = held.data();
    giveBackScratchVector(held);
    // Too small for the request: a new vector instead (left unset too: its users write it), and the
    // small one stays.
    const RasterVector<double> larger = takeScratchVector<double>(2 * kBig);
    EXPECT_EQ(larger.size(), 2 * kBig);
    EXPECT_NE(larger.data(), heldMemory);
    EXPECT_EQ(drain<double>(), 1);

    // Under a mebibyte nothing is kept.
    RasterVector<double> small(1000, 3.0);
    giveBackScratchVector(small);
    EXPECT_TRUE(small.empty());
    EXPECT_EQ(drain<double>(), 0);
}

TEST(ScratchVectors, TheShelfHoldsAFewVectorsOfEachTypeAndABoundedSize) {
    drainAll();
    for (size_t i = 0; i < kScratchMaxPerType + 2; ++i) {
        RasterVector<double> v(kBig);
        giveBackScratchVector(v);
    }
    RasterVector<PF_Pixel> pixels(kBig * 2);
    giveBackScratchVector(pixels);
    EXPECT_EQ(drain<double>(), static_cast<int>(kScratchMaxPerType));
    EXPECT_EQ(drain<PF_Pixel>(), 1);

    // The byte bound is shared by all types: with the shelves empty, exactly the bound fits.
    std::lock_guard<std::mutex> lock(vellora::scratchLock());
    EXPECT_TRUE(vellora::scratchReserve(kScratchMaxBytes - 8));
    EXPECT_FALSE(vellora::scratchReserve(16));
    EXPECT_TRUE(vellora::scratchReserve(8));
    EXPECT_FALSE(vellora::scratchReserve(1));
    vellora::scratchRelease(kScratchMaxBytes);
}

TEST(ScratchVectors, ConcurrentRendersNeverShareAVector) {
    drainAll();
    std::vector<std::thread> threads;
    std::vector<int> faults(4, 0);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t, &faults] {
            for (int i = 0; i < 150; ++i) {
                RasterVector<double> v = takeScratchVector<double>(kBig + static_cast<size_t>(i % 3) * 1000);
                for (double &d : v) d = t;
                std::this_thread::yield();
                for (double d : v) faults[static_cast<size_t>(t)] += d != t;
                giveBackScratchVector(v);
            }
        });
    }
    for (std::thread &t : threads) t.join();
    for (int t = 0; t < 4; ++t) EXPECT_EQ(faults[static_cast<size_t>(t)], 0) << "thread " << t;
}

// Fills the shelves with large vectors of garbage that every user of a recycled buffer must
// overwrite: NaN doubles and pixels of 0xAB bytes. Returns where the doubles lie.
std::vector<const double *> poisonShelves() {
    std::vector<const double *> doubles;
    for (int i = 0; i < 3; ++i) {
        RasterVector<double> d(3 * 640 * 600, std::numeric_limits<double>::quiet_NaN());
        doubles.push_back(d.data());
        giveBackScratchVector(d);
        RasterVector<PF_Pixel> p8(3 * 640 * 600);
        std::memset(p8.data(), 0xAB, p8.size() * sizeof(PF_Pixel));
        giveBackScratchVector(p8);
        RasterVector<PF_Pixel16> p16(3 * 640 * 600);
        std::memset(p16.data(), 0xAB, p16.size() * sizeof(PF_Pixel16));
        giveBackScratchVector(p16);
    }
    return doubles;
}

template <typename Pixel>
struct Frame {
    VelloraMaskField field;
    TestWorld<Pixel> output{1, 1};
    vellora::FrostROI<Pixel> backdrop;
    vellora::DepthFalloffBuffer falloff;  // built by the Windows code paths only
};

// A pane over most of a 640 x 600 frame, so that every buffer of the frame is big enough to be
// taken from the shelf; frost on, as the backdrop and its blur scratch come from there too.
template <typename Pixel>
Frame<Pixel> renderPane(const TestWorld<Pixel> &input) {
    const std::vector<double> cov = roundedRectCoverage(640, 600, 321.3, 298.6, 290, 260, 40, 0.05);
    Frame<Pixel> frame;
    frame.field = fieldFromCoverage(cov, 640, 600, 4);
    GlassInfo info = defaultGlassInfo();
    info.frost = 9;
    frame.output = renderFrame(input, info, frame.field);
    PF_LayerDef inputDef = input.def();
    vellora::buildBoxBlurROI<Pixel, typename PixelTraits<Pixel>::Channel>(&inputDef, frame.field, info, 9,
                                                                          &frame.backdrop);
    if constexpr (vellora::kWindowsPaths) vellora::buildDepthFalloffBuffer(frame.field, 30, true, frame.falloff);
    return frame;
}

template <typename Pixel>
class ScratchVectorsFrames : public ::testing::Test {};
typedef ::testing::Types<PF_Pixel, PF_Pixel16> PixelTypes;
TYPED_TEST_SUITE(ScratchVectorsFrames, PixelTypes);

TYPED_TEST(ScratchVectorsFrames, RecycledDirtyBuffersDrawTheSameFrame) {
    const auto input = gradientWorld<TypeParam>(640, 600, 5);
    drainAll();
    Frame<TypeParam> fresh = renderPane(input);
    drainAll();
    const std::vector<const double *> poisoned = poisonShelves();
    Frame<TypeParam> recycled = renderPane(input);
    drainAll();
    // The field really was built over the garbage.
    EXPECT_NE(std::find(poisoned.begin(), poisoned.end(), recycled.field.coverage.data()), poisoned.end());

    EXPECT_EQ(recycled.field.coverage, fresh.field.coverage);
    EXPECT_EQ(recycled.field.distance, fresh.field.distance);
    EXPECT_EQ(recycled.field.maxDistance, fresh.field.maxDistance);
    ASSERT_EQ(recycled.backdrop.pixels.size(), fresh.backdrop.pixels.size());
    EXPECT_EQ(std::memcmp(recycled.backdrop.pixels.data(), fresh.backdrop.pixels.data(),
                          fresh.backdrop.pixels.size() * sizeof(TypeParam)),
              0);
    if constexpr (vellora::kWindowsPaths) {
        EXPECT_EQ(recycled.falloff.values, fresh.falloff.values);
    }
    const WorldDiff<TypeParam> diff = diffWorlds(recycled.output, fresh.output);
    EXPECT_EQ(diff.count, 0) << "first at " << diff.x << "," << diff.y;
}

}  // namespace

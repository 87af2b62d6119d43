// The field comes out byte for byte the same whatever runs beside the build: other builds on other
// threads, or a build made from inside a parallel loop's task (which runs its own loop alone).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

#include "effect/parallel/parallel_for.h"
#include "effect/shape/mask_field_build.h"

using namespace vellora;

namespace {

struct Input {
    long width;
    long height;
    std::vector<double> c;
};

// Big enough for the rectangle fill to be worth several row tasks.
Input bigRectangle() {
    Input in{640, 400, std::vector<double>(640 * 400, 0.0)};
    // The filled box is 619 x 390 pixels and leaves a border on all four sides.
    for (long y = 5; y < 395; ++y)
        for (long x = 11; x < 630; ++x) in.c[static_cast<size_t>(y * in.width + x)] = 1.0;
    return in;
}

Input softRing() {
    Input in{300, 220, std::vector<double>(300 * 220, 0.0)};
    for (long y = 0; y < in.height; ++y)
        for (long x = 0; x < in.width; ++x) {
            // Dividing x by 1.3 makes the ring an oval, wider than tall. Coverage ramps over one
            // pixel at each rim: r = 30.5 gives 0.5 and r = 62 gives 1. In the hole and outside
            // the ring it goes negative, which the build clamps to 0. The hole also keeps the
            // shape from counting as a filled rectangle.
            const double r = std::hypot((x - 140) / 1.3, y - 100.0);
            const double c = std::min(std::min(r - 30.0, 95.0 - r), 1.0);
            in.c[static_cast<size_t>(y * in.width + x)] = c;
        }
    return in;
}

// A refused build is marked by width -1, so it cannot pass for a reference or match a good one.
VelloraMaskField buildOf(const Input &in) {
    VelloraMaskField f;
    if (!velloraBuildMaskFieldFromAlpha(in.c, in.width, in.height, &f)) f.width = -1;
    return f;
}

// Stricter than ==, which treats 0.0 and -0.0 as equal. The sizes are compared first so that
// memcmp never reads past the shorter buffer.
bool sameBytes(const RasterVector<double> &a, const RasterVector<double> &b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

// Members are gathered into arrays of one type because the raw bytes of the whole struct would
// include the vectors' pointers, which differ even between equal fields. Both lists must keep the
// same order.
bool sameBytes(const VelloraMaskField &a, const VelloraMaskField &b) {
    const double sa[] = {a.centroidX, a.centroidY, a.extentU, a.extentV, a.minExtent,
                         a.maxDistance, a.axisUX, a.axisUY, a.axisVX, a.axisVY};
    const double sb[] = {b.centroidX, b.centroidY, b.extentU, b.extentV, b.minExtent,
                         b.maxDistance, b.axisUX, b.axisUY, b.axisVX, b.axisVY};
    const long la[] = {a.width, a.height, a.minX, a.minY, a.maxX, a.maxY, a.segmentCount};
    const long lb[] = {b.width, b.height, b.minX, b.minY, b.maxX, b.maxY, b.segmentCount};
    return std::memcmp(sa, sb, sizeof sa) == 0 && std::memcmp(la, lb, sizeof la) == 0 &&
           sameBytes(a.coverage, b.coverage) && sameBytes(a.distance, b.distance);
}

}  // namespace

TEST(MaskFieldThreads, ConcurrentBuildsGiveTheSameBytes) {
    const std::vector<Input> inputs = {bigRectangle(), softRing()};
    for (const Input &in : inputs) {
        const VelloraMaskField reference = buildOf(in);
        ASSERT_GT(reference.width, 0);
        constexpr int kThreads = 4, kRounds = 3;
        // Sized before the threads start, so nothing reallocates. Each thread writes its own
        // slots, thread 2 for instance 6 to 8, and no lock is needed.
        std::vector<VelloraMaskField> results(kThreads * kRounds);
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&, t] {
                for (int r = 0; r < kRounds; ++r) results[static_cast<size_t>(t * kRounds + r)] = buildOf(in);
            });
        // Joining comes first: the results may be read only once their writers have finished.
        for (std::thread &t : threads) t.join();
        for (const VelloraMaskField &f : results) EXPECT_TRUE(sameBytes(f, reference));
    }
}

TEST(MaskFieldThreads, BuildInsideALoopTaskGivesTheSameBytes) {
    const std::vector<Input> inputs = {bigRectangle(), softRing()};
    std::vector<VelloraMaskField> references;
    // Built outside the loop, so that they show what a build gives when it is not nested in a
    // task.
    for (const Input &in : inputs) references.push_back(buildOf(in));
    // Cost so large that every index gets a task of its own where the processors allow it.
    constexpr long kBuilds = 4;
    std::vector<VelloraMaskField> results(kBuilds);
    velloraParallelFor(0, kBuilds, 1L << 30, 32768,
                       [&](long i) { results[static_cast<size_t>(i)] = buildOf(inputs[static_cast<size_t>(i % 2)]); });
    // Even indices built the rectangle and odd ones the ring, so i % 2 picks the matching
    // reference.
    for (long i = 0; i < kBuilds; ++i) EXPECT_TRUE(sameBytes(results[static_cast<size_t>(i)], references[static_cast<size_t>(i % 2)])) << i;
}

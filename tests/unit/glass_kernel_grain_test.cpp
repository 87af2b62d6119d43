// The grain hash: fixed values for the default seed, and the column walk of the kernel gives what
// the formula gives at every column, also where the column product wraps around 2^32.
#include <gtest/gtest.h>

#include "effect/render/grain_hash.h"
#include "tests/unit/glass_kernel_reference.h"

namespace {

using namespace vellora;

uint32_t walkedNoise(int firstColumn, int x, int y, double seed) {
    GrainRowWalk walk(firstColumn, y, grainSeedProduct(seed));
    for (int c = firstColumn; c < x; ++c) walk.nextColumn();
    return walk.noise();
}

TEST(GlassKernelGrain, KnownValuesForSeedOne) {
    const struct {
        int x, y;
        uint32_t n;
    } cases[] = {{0, 0, 13914}, {1, 0, 6875}, {0, 1, 58064}, {10, 20, 35456}};
    for (const auto &c : cases) {
        EXPECT_EQ(walkedNoise(0, c.x, c.y, 1.0), c.n) << c.x << "," << c.y;
        EXPECT_EQ(walkedNoise(c.x, c.x, c.y, 1.0), c.n) << c.x << "," << c.y;
        EXPECT_EQ(render_test::refGrainNoise(c.x, c.y, 1), c.n) << c.x << "," << c.y;
    }
}

TEST(GlassKernelGrain, ColumnWalkEqualsFormulaAcrossRows) {
    const struct {
        int firstColumn, y;
        double seed;
    } rows[] = {{0, 0, 1.0}, {7, 3, 1.0}, {1900, 1079, 1.0}, {0, 4000, 1.9}, {3, 11, 5.0}};
    for (const auto &r : rows) {
        GrainRowWalk walk(r.firstColumn, r.y, grainSeedProduct(r.seed));
        // The column product passes 2^32 about every 11.5 columns.
        for (int x = r.firstColumn; x < r.firstColumn + 130; ++x, walk.nextColumn()) {
            const uint32_t k = static_cast<uint32_t>(static_cast<int>(r.seed));
            ASSERT_EQ(walk.noise(), render_test::refGrainNoise(x, r.y, k)) << "x " << x << " y " << r.y;
        }
    }
}

}  // namespace

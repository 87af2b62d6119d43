// The host's own worlds: padded rows and guard bands that reveal a write outside the pixels.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "headless/world.h"

namespace {

using headless::World;

// Checks the memory around a world's pixels: the row layout, the guards that reveal stray writes,
// and the cleared start of new worlds. This helper gives the address of the first pixel as bytes,
// so tests can reach padding and bands that the pixel accessors do not address. A test damages a
// chosen byte and asks guardsIntact() whether it was noticed. Guarding is a global switch, so a
// test that turns it off has to turn it on again for the tests that follow.
unsigned char *bytes(World &world) { return reinterpret_cast<unsigned char *>(world.layer().data); }

TEST(HostWorlds, LayoutHasPaddedRowsAndTheDepthFlag) {
    for (bool deep : {false, true}) {
        World world(10, 4, deep);
        const A_long pixelSize = deep ? 8 : 4;
        EXPECT_EQ(world.layer().width, 10);
        EXPECT_EQ(world.layer().height, 4);
        // Strictly greater, and a multiple of the pixel size by the next check, so a row of 10
        // pixels has room for at least 11.
        EXPECT_GT(world.layer().rowbytes, 10 * pixelSize);
        EXPECT_EQ(world.layer().rowbytes % pixelSize, 0);
        EXPECT_EQ((world.layer().world_flags & PF_WorldFlag_DEEP) != 0, deep);
        EXPECT_NE(world.layer().data, nullptr);
        for (A_long y = 0; y < 4; ++y)
            for (A_long x = 0; x < 10; ++x)
                EXPECT_TRUE(deep ? world.pixel16(x, y).alpha == 0 : world.pixel8(x, y).alpha == 0);
    }
}

TEST(HostWorlds, EveryPixelMayBeWrittenWithoutTouchingAGuard) {
    for (bool deep : {false, true}) {
        World world(13, 7, deep);
        const std::size_t rowBytes = 13 * (deep ? 8 : 4);
        // Rows are written one by one, 52 or 104 bytes each, because a single memset over all
        // seven would run through the padding between them.
        for (A_long y = 0; y < 7; ++y) std::memset(bytes(world) + y * world.layer().rowbytes, 0xFF, rowBytes);
        EXPECT_TRUE(world.guardsIntact());
    }
}

TEST(HostWorlds, AWriteOutsideThePixelsIsDetected) {
    struct Case {
        const char *where;
        long offset;  // from the first pixel, in bytes; rowbytes and the row width are filled in below
    };
    for (bool deep : {false, true}) {
        // Supplies the stride for the offsets below; the worlds under test are made with the same
        // arguments.
        World probe(13, 7, deep);
        const long rowbytes = probe.layer().rowbytes;
        const long rowWidth = 13 * (deep ? 8 : 4);
        // Offsets count from the first pixel. 4 * rowbytes - 1 is the last byte of the fourth row,
        // and 7 * rowbytes is the first byte after the seventh.
        const Case cases[] = {
            {"just before the first pixel", -1},
            {"far before the first pixel", -static_cast<long>(World::kGuardBytes)},
            {"first padding byte of the first row", rowWidth},
            {"last padding byte of a middle row", 4 * rowbytes - 1},
            {"last padding byte of the last row", 7 * rowbytes - 1},
            {"just after the last row", 7 * rowbytes},
            {"end of the band after the pixels", 7 * rowbytes + static_cast<long>(World::kGuardBytes) - 1},
        };
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.where) + (deep ? " 16-bit" : " 8-bit"));
            // A fresh world per case, since the damage from one case would make the next one pass
            // by itself.
            World world(13, 7, deep);
            // Flipping a bit changes the byte whatever it held, while a fixed value might equal
            // the guard.
            bytes(world)[c.offset] ^= 0x01;
            EXPECT_FALSE(world.guardsIntact());
        }
    }
}

// Benchmarks switch the checks off; a world made meanwhile is plain memory, one made after they are
// back on is guarded again.
TEST(HostWorlds, ChecksSwitchedOffLeaveBandsUnwrittenAndComeBackOn) {
    struct ChecksOff {
        ChecksOff() { headless::setWorldChecks(false); }
        ~ChecksOff() { headless::setWorldChecks(true); }
    };
    // ChecksOff restores to on, not to the earlier state, so the test requires that they are on at
    // the start.
    ASSERT_TRUE(headless::worldChecks());
    for (bool deep : {false, true}) {
        SCOPED_TRACE(deep ? "16-bit" : "8-bit");
        const long paddingByte = 13 * (deep ? 8 : 4);
        {
            // Declared before the world, so it is destroyed after it, and the world lives entirely
            // with the checks off.
            ChecksOff off;
            World plain(13, 7, deep);
            EXPECT_EQ(bytes(plain)[-1], 0);
            EXPECT_EQ(bytes(plain)[paddingByte], 0);
            bytes(plain)[paddingByte] ^= 0x01;
            // The same flipped padding byte that fails the guarded world further down goes
            // unnoticed here.
            EXPECT_TRUE(plain.guardsIntact());
            for (A_long y = 0; y < 7; ++y)
                for (A_long x = 0; x < 13; ++x)
                    EXPECT_TRUE(deep ? plain.pixel16(x, y).alpha == 0 : plain.pixel8(x, y).alpha == 0);
        }
        World guarded(13, 7, deep);
        bytes(guarded)[paddingByte] ^= 0x01;
        EXPECT_FALSE(guarded.guardsIntact());
    }
}

// With the checks off a freed world's memory serves the next world, whose pixels still start at 0.
TEST(HostWorlds, RecycledMemoryStartsCleared) {
    headless::setWorldChecks(false);
    for (int round = 0; round < 3; ++round) {
        // Destroyed at the end of each round, which frees memory full of 0xFF for the next world.
        World dirty(40, 30, true);
        for (A_long y = 0; y < 30; ++y) std::memset(bytes(dirty) + y * dirty.layer().rowbytes, 0xFF, 40 * 8);
    }
    // One pixel narrower than the dirty worlds, so clearing is also tried when the sizes differ.
    World fresh(39, 30, true);
    headless::setWorldChecks(true);
    // Counting gives one failure message instead of up to 1170, one for each of 39 x 30 pixels.
    long nonZero = 0;
    for (A_long y = 0; y < 30; ++y)
        for (A_long x = 0; x < 39; ++x) {
            const PF_Pixel16 &p = fresh.pixel16(x, y);
            nonZero += p.alpha != 0 || p.red != 0 || p.green != 0 || p.blue != 0;
        }
    EXPECT_EQ(nonZero, 0);
}

TEST(HostWorlds, AnEmptyWorldHasNoPixelMemory) {
    // A zero in either dimension is enough to leave the data pointer null, and the guard check
    // must cope with that.
    for (auto size : {std::make_pair(0, 5), std::make_pair(5, 0), std::make_pair(0, 0)}) {
        World world(size.first, size.second, false);
        EXPECT_EQ(world.layer().data, nullptr);
        EXPECT_TRUE(world.guardsIntact());
    }
}

TEST(HostWorlds, SamePixelsIgnoresPaddingButNotDepthOrSize) {
    World a(6, 5, false), b(6, 5, false, 9), deep(6, 5, true), wider(7, 5, false);
    a.fillPattern(1);
    b.fillPattern(1);
    EXPECT_TRUE(a.samePixels(b));
    // This is the last pixel of a 6 x 5 world, so the comparison has to reach the end of the last
    // row.
    b.pixel8(5, 4).blue ^= 1;
    EXPECT_FALSE(a.samePixels(b));
    EXPECT_FALSE(a.samePixels(deep));
    EXPECT_FALSE(a.samePixels(wider));
}

}  // namespace

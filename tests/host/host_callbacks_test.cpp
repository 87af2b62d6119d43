// The host's callbacks as a module calls them: copy, new_world, dispose_world, the fill matte suite
// and the effect_ref that leads back to the host.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "headless/host.h"
#include "headless/host_call.h"
#include "headless/host_callbacks.h"
#include "hostapi/fill_matte_suite.h"

namespace {

using headless::Host;
using headless::HostCall;
using headless::RenderRequest;
using headless::World;

// Calls the host through the callback tables and effect_ref that a module would use, so each test
// sees what a module sees. The members are built in the order they are declared: call takes the
// host's services and the address of request, so both must come before it, and it is destroyed
// first. Return codes show what the host answered, while worlds() and faults() show what it
// recorded.
class HostCallbacks : public ::testing::Test {
protected:
    HostCallbacks() : host(VELLORA_MODULE_WINPATHS), call(host.services(), &request) {}

    // Null rectangles ask for the whole world. The result is the host's raw error code, so the
    // same helper serves copies that succeed and copies that must be refused.
    PF_Err copy(World &src, World &dst, PF_Rect *srcRect, PF_Rect *dstRect) {
        return host.utils()->copy(call.ref(), &src.layer(), &dst.layer(), srcRect, dstRect);
    }
    // Each call acquires the suite once more. A failed acquire is only an EXPECT, because ASSERT
    // cannot be used in a function that returns a value; the caller then gets null.
    const PF_FillMatteSuite2 *fillSuite() {
        const void *suite = nullptr;
        EXPECT_EQ(host.basicSuite()->AcquireSuite(kPFFillMatteSuite, kPFFillMatteSuiteVersion2, &suite), kSPNoError);
        return static_cast<const PF_FillMatteSuite2 *>(suite);
    }

    Host host;
    RenderRequest request;
    HostCall call;
};

TEST_F(HostCallbacks, CopyOfWholeWorldsAndOfRectangles) {
    for (bool deep : {false, true}) {
        SCOPED_TRACE(deep ? "16-bit" : "8-bit");
        World src(9, 6, deep), whole(9, 6, deep, 5), part(9, 6, deep);
        src.fillPattern(21);
        ASSERT_EQ(copy(src, whole, nullptr, nullptr), PF_Err_NONE);
        EXPECT_TRUE(whole.samePixels(src));

        // Both rectangles are 3 by 3 with right and bottom exclusive, and the target lies 4 right
        // and 2 down of the source: pixel (6,3) must come from (2,1) and (8,5) from (4,3). The
        // target ends at the world's corner, so two lower bounds are enough to tell inside from
        // outside.
        PF_Rect from{2, 1, 5, 4}, to{6, 3, 9, 6};
        ASSERT_EQ(copy(src, part, &from, &to), PF_Err_NONE);
        for (A_long y = 0; y < 6; ++y) {
            for (A_long x = 0; x < 9; ++x) {
                const bool inside = x >= 6 && y >= 3;
                // Outside the target the pixel's own coordinates are used only to keep the lookup
                // within src, since x - 4 would be negative for x below 4. The value read there is
                // not compared; part must still hold 0.
                const A_long sx = inside ? x - 4 : x, sy = inside ? y - 2 : y;
                if (deep) {
                    const PF_Pixel16 got = part.pixel16(x, y), want = src.pixel16(sx, sy);
                    EXPECT_EQ(got.red, inside ? want.red : 0) << x << "," << y;
                    EXPECT_EQ(got.alpha, inside ? want.alpha : 0) << x << "," << y;
                } else {
                    const PF_Pixel got = part.pixel8(x, y), want = src.pixel8(sx, sy);
                    EXPECT_EQ(got.blue, inside ? want.blue : 0) << x << "," << y;
                    EXPECT_EQ(got.alpha, inside ? want.alpha : 0) << x << "," << y;
                }
            }
        }
        // The target rectangle touches the right and bottom edges, so a copy that ran one pixel or
        // row too far would leave the world, which the pixel loop above cannot see.
        EXPECT_TRUE(whole.guardsIntact());
        EXPECT_TRUE(part.guardsIntact());
    }
}

// Worlds big enough for the host to copy and fill them in bands of rows on several threads.
TEST_F(HostCallbacks, BigWorldsAreCopiedAndFilledWhole) {
    for (bool deep : {false, true}) {
        SCOPED_TRACE(deep ? "16-bit" : "8-bit");
        // 463 is prime, so no split into several bands of more than one row comes out even, and a
        // row lost or done twice at the end of a band shows up.
        World src(1201, 463, deep), dst(1201, 463, deep, 5);
        src.fillPattern(3);
        ASSERT_EQ(copy(src, dst, nullptr, nullptr), PF_Err_NONE);
        EXPECT_TRUE(dst.samePixels(src));
        EXPECT_TRUE(dst.guardsIntact());

        // Leaves a border to check: columns 0 and 1200, and rows 0, 1, 461 and 462, must keep what
        // the copy put there.
        PF_Rect area{1, 2, 1200, 461};
        if (deep) {
            // Alpha is the first member of a pixel, so red is 200 here and 20 in the 8-bit colour
            // below.
            const PF_Pixel16 colour{100, 200, 300, 400};
            ASSERT_EQ(fillSuite()->fill16(call.ref(), &colour, &area, &dst.layer()), PF_Err_NONE);
        } else {
            const PF_Pixel colour{10, 20, 30, 40};
            ASSERT_EQ(fillSuite()->fill(call.ref(), &colour, &area, &dst.layer()), PF_Err_NONE);
        }
        for (A_long y = 0; y < 463; ++y)
            for (A_long x = 0; x < 1201; ++x) {
                const bool inside = x >= 1 && x < 1200 && y >= 2 && y < 461;
                const A_u_short red = deep ? dst.pixel16(x, y).red : dst.pixel8(x, y).red;
                const A_u_short srcRed = deep ? src.pixel16(x, y).red : src.pixel8(x, y).red;
                // ASSERT stops at the first wrong pixel; with EXPECT a broken fill could report
                // more than half a million failures.
                ASSERT_EQ(red, inside ? (deep ? 200 : 20) : srcRed) << x << "," << y;
            }
        EXPECT_TRUE(dst.guardsIntact());
    }
}

// Unlike fill, copy does not clip: a rectangle that leaves its world is refused as a whole. The
// twin named before is never written, so comparing dst with it shows that a refusal left no
// partial copy behind.
TEST_F(HostCallbacks, CopyRefusesWhatItCannotDoAndWritesNothing) {
    struct Case {
        const char *what;
        A_long dstWidth;
        bool dstDeep;
        PF_Rect from, to;
        // When false, null pointers are passed and from and to are ignored.
        bool useRects;
    };
    // Each case breaks one rule against a 9 by 6, 8-bit source. The out-of-range and inverted
    // rectangles are given in pairs of equal size, so a check that only compares sizes would let
    // them through: {7, 0, 10, 2} and {0, 0, 3, 2} are both 3 by 2, but column 9 does not exist.
    const Case cases[] = {
        {"worlds of different sizes", 8, false, {}, {}, false},
        {"worlds of different depths", 9, true, {}, {}, false},
        {"rectangles of different sizes", 9, false, {0, 0, 3, 3}, {0, 0, 4, 3}, true},
        {"source rectangle beyond the world", 9, false, {7, 0, 10, 2}, {0, 0, 3, 2}, true},
        {"destination rectangle beyond the world", 9, false, {0, 0, 3, 2}, {0, 5, 3, 7}, true},
        {"negative corner", 9, false, {-1, 0, 2, 2}, {0, 0, 3, 2}, true},
        {"inverted rectangle", 9, false, {3, 0, 1, 2}, {3, 0, 1, 2}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        World src(9, 6, false), dst(c.dstWidth, 6, c.dstDeep), before(c.dstWidth, 6, c.dstDeep);
        src.fillPattern(1);
        PF_Rect from = c.from, to = c.to;
        EXPECT_EQ(copy(src, dst, c.useRects ? &from : nullptr, c.useRects ? &to : nullptr),
                  PF_Err_BAD_CALLBACK_PARAM);
        EXPECT_TRUE(dst.samePixels(before));
        EXPECT_TRUE(dst.guardsIntact());
    }
}

TEST_F(HostCallbacks, NewWorldHonoursItsFlagsAndIsTrackedUntilDisposed) {
    struct Case {
        PF_NewWorldFlags flags;
        // cleared tells whether every pixel byte must be zero. Where it is false at least one byte
        // must be nonzero, so a module that forgets the clear flag cannot pass by finding zeros.
        bool deep, cleared;
    };
    const Case cases[] = {{PF_NewWorldFlag_CLEAR_PIXELS, false, true},
                          {PF_NewWorldFlag_CLEAR_PIXELS | PF_NewWorldFlag_DEEP_PIXELS, true, true},
                          {PF_NewWorldFlag_DEEP_PIXELS, true, false},
                          {PF_NewWorldFlag_NONE, false, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE("flags " + std::to_string(c.flags));
        PF_EffectWorld world{};
        ASSERT_EQ(host.utils()->new_world(call.ref(), 12, 5, c.flags, &world), PF_Err_NONE);
        EXPECT_EQ(world.width, 12);
        EXPECT_EQ(world.height, 5);
        EXPECT_EQ((world.world_flags & PF_WorldFlag_DEEP) != 0, c.deep);
        // Only a lower bound, 48 bytes for 8-bit and 96 for deep, because a row may be padded.
        EXPECT_GE(world.rowbytes, 12 * (c.deep ? 8 : 4));
        bool allZero = true;
        const unsigned char *data = reinterpret_cast<const unsigned char *>(world.data);
        // Steps by rowbytes but reads only the pixel bytes of each row, so the content of any
        // padding does not matter.
        for (A_long y = 0; y < 5; ++y)
            for (A_long i = 0; i < 12 * (c.deep ? 8 : 4); ++i) allZero = allZero && data[y * world.rowbytes + i] == 0;
        EXPECT_EQ(allZero, c.cleared);
        EXPECT_EQ(host.worlds().live(), 1);
        EXPECT_TRUE(host.worlds().owns(world));

        PF_EffectWorld copyOfRecord = world;  // a module may hand back a copy of the record
        EXPECT_EQ(host.utils()->dispose_world(call.ref(), &copyOfRecord), PF_Err_NONE);
        EXPECT_EQ(host.worlds().live(), 0);
        // This record still carries the old data pointer, but its world went with the copy above.
        // The second dispose must be refused rather than free the pixels twice.
        EXPECT_EQ(host.utils()->dispose_world(call.ref(), &world), PF_Err_BAD_CALLBACK_PARAM);
    }
    // Four worlds made and four disposed: the refused second disposals are not counted.
    EXPECT_EQ(host.worlds().made(), 4);
    EXPECT_EQ(host.worlds().disposed(), 4);
    EXPECT_EQ(host.worlds().damaged(), 0);
}

// Damage and refusal are reported differently. A world whose guard bytes were overwritten is still
// disposed with success and only raises damaged(), while a record the host did not make, or null,
// is answered with an error.
TEST_F(HostCallbacks, DisposeFindsWorldsWrittenOutOfBoundsOrNotItsOwn) {
    PF_EffectWorld world{};
    ASSERT_EQ(host.utils()->new_world(call.ref(), 4, 2, PF_NewWorldFlag_CLEAR_PIXELS, &world), PF_Err_NONE);
    reinterpret_cast<unsigned char *>(world.data)[2 * world.rowbytes] = 1;  // one byte past the last row
    EXPECT_EQ(host.utils()->dispose_world(call.ref(), &world), PF_Err_NONE);
    EXPECT_EQ(host.worlds().damaged(), 1);

    World callerWorld(4, 2, false);
    EXPECT_EQ(host.utils()->dispose_world(call.ref(), &callerWorld.layer()), PF_Err_BAD_CALLBACK_PARAM);
    EXPECT_EQ(host.utils()->dispose_world(call.ref(), nullptr), PF_Err_BAD_CALLBACK_PARAM);

    // A world without width is no error: it has no pixels, yet it is still disposed like the
    // others, which leaves live() at 0.
    PF_EffectWorld empty{};
    ASSERT_EQ(host.utils()->new_world(call.ref(), 0, 3, PF_NewWorldFlag_CLEAR_PIXELS, &empty), PF_Err_NONE);
    EXPECT_EQ(empty.data, nullptr);
    EXPECT_EQ(host.utils()->dispose_world(call.ref(), &empty), PF_Err_NONE);
    EXPECT_EQ(host.worlds().live(), 0);
}

TEST_F(HostCallbacks, FillCoversTheClippedRectangleOrTheWholeWorld) {
    const PF_FillMatteSuite2 *suite = fillSuite();
    ASSERT_NE(suite, nullptr);
    struct Case {
        const char *what;
        bool hasRect;
        PF_Rect rect;
        // The rectangle after clipping: {-3, -2, 20, 9} becomes the full {0, 0, 7, 5}, and an
        // empty rectangle changes nothing but still succeeds.
        PF_Rect filled;  // what should change
    };
    const Case cases[] = {
        {"inner rectangle", true, {1, 2, 4, 3}, {1, 2, 4, 3}},
        {"whole world", false, {}, {0, 0, 7, 5}},
        {"rectangle reaching beyond every side", true, {-3, -2, 20, 9}, {0, 0, 7, 5}},
        {"empty rectangle", true, {3, 3, 3, 4}, {0, 0, 0, 0}},
    };
    for (const Case &c : cases) {
        for (bool deep : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (deep ? " fill16" : " fill"));
            World world(7, 5, deep);
            PF_Rect rect = c.rect;
            const PF_Rect *rectP = c.hasRect ? &rect : nullptr;
            const PF_Pixel white8{255, 255, 255, 255};
            // Full scale of a 16-bit channel is 32768 here, not 65535.
            const PF_Pixel16 white16{32768, 32768, 32768, 32768};
            ASSERT_EQ(deep ? suite->fill16(call.ref(), &white16, rectP, &world.layer())
                           : suite->fill(call.ref(), &white8, rectP, &world.layer()),
                      PF_Err_NONE);
            for (A_long y = 0; y < 5; ++y) {
                for (A_long x = 0; x < 7; ++x) {
                    const bool in = x >= c.filled.left && x < c.filled.right && y >= c.filled.top && y < c.filled.bottom;
                    const unsigned value = deep ? world.pixel16(x, y).green : world.pixel8(x, y).green;
                    EXPECT_EQ(value, in ? (deep ? 32768u : 255u) : 0u) << x << "," << y;
                }
            }
            EXPECT_TRUE(world.guardsIntact());
        }
    }
    // The depth must match the function: fill refuses a deep world and fill16 an 8-bit one.
    World deepWorld(3, 3, true), flatWorld(3, 3, false);
    const PF_Pixel white8{255, 255, 255, 255};
    const PF_Pixel16 white16{32768, 32768, 32768, 32768};
    EXPECT_EQ(suite->fill(call.ref(), &white8, nullptr, &deepWorld.layer()), PF_Err_BAD_CALLBACK_PARAM);
    EXPECT_EQ(suite->fill16(call.ref(), &white16, nullptr, &flatWorld.layer()), PF_Err_BAD_CALLBACK_PARAM);
    // Four cases and one refused call make five for each name, so a call refused for its depth is
    // still counted.
    EXPECT_EQ(host.faults().count("fill"), 5);
    EXPECT_EQ(host.faults().count("fill16"), 5);
    EXPECT_EQ(host.basicSuite()->ReleaseSuite(kPFFillMatteSuite, kPFFillMatteSuiteVersion2), kSPNoError);
}

TEST_F(HostCallbacks, InjectedFaultsAnswerTheChosenCallAndDoNothing) {
    // The number picks which call of that name fails: the first new_world goes through and the
    // second is answered with the error.
    host.faults().failOn("new_world", 2, PF_Err_OUT_OF_MEMORY);
    host.faults().failOn("fill", 1, 77);
    PF_EffectWorld first{}, second{};
    EXPECT_EQ(host.utils()->new_world(call.ref(), 4, 4, PF_NewWorldFlag_CLEAR_PIXELS, &first), PF_Err_NONE);
    EXPECT_EQ(host.utils()->new_world(call.ref(), 4, 4, PF_NewWorldFlag_CLEAR_PIXELS, &second), PF_Err_OUT_OF_MEMORY);
    EXPECT_EQ(second.data, nullptr);
    EXPECT_EQ(host.worlds().live(), 1);

    World world(4, 4, false);
    const PF_Pixel white{255, 255, 255, 255};
    // The code comes back exactly as injected, and the pixel stays 0. The fault is used up by this
    // call, so the same fill works the next time.
    EXPECT_EQ(fillSuite()->fill(call.ref(), &white, nullptr, &world.layer()), 77);
    EXPECT_EQ(world.pixel8(0, 0).alpha, 0);
    EXPECT_EQ(fillSuite()->fill(call.ref(), &white, nullptr, &world.layer()), PF_Err_NONE);
    EXPECT_EQ(world.pixel8(0, 0).alpha, 255);

    host.faults().failOn("dispose_world", 1, 9);
    EXPECT_EQ(host.utils()->dispose_world(call.ref(), &first), 9);
    EXPECT_EQ(host.worlds().live(), 1);  // a refused dispose frees nothing
    EXPECT_EQ(host.utils()->dispose_world(call.ref(), &first), PF_Err_NONE);
    // Counts faults delivered, not calls: dispose_world ran twice here and failed once by
    // injection.
    EXPECT_EQ(host.faults().injected("dispose_world"), 1);
}

TEST_F(HostCallbacks, AnEffectRefThatIsNoLiveCallIsRefused) {
    World a(2, 2, false), b(2, 2, false);
    // Readable, aligned memory that is not a HostCall, so the lookup must reject it by what it
    // finds there and not merely by testing for null.
    alignas(16) unsigned char notACall[64] = {};
    for (PF_ProgPtr ref : {static_cast<PF_ProgPtr>(nullptr), reinterpret_cast<PF_ProgPtr>(notACall)}) {
        EXPECT_EQ(headless::hostCallFrom(ref), nullptr);
        EXPECT_EQ(host.utils()->copy(ref, &a.layer(), &b.layer(), nullptr, nullptr), PF_Err_BAD_CALLBACK_PARAM);
    }
    EXPECT_EQ(headless::hostCallFrom(call.ref()), &call);
    // A bad effect_ref is turned away before the call is counted, in contrast to a fill of the
    // wrong depth, which does count.
    EXPECT_EQ(host.faults().count("copy"), 0);
}

// The fixture's call belongs to a render request, so there is no parameter list to add to. Index
// -1, which appends, is the value a module would pass; the refusal is still counted.
TEST_F(HostCallbacks, AddParamOutsideParamsSetupIsRefused) {
    PF_ParamDef def{};
    EXPECT_EQ(headless::interactCallbacks().add_param(call.ref(), -1, &def), PF_Err_BAD_CALLBACK_PARAM);
    EXPECT_EQ(host.faults().count("add_param"), 1);
}

}  // namespace

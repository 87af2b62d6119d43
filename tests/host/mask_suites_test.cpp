// The headless host's path query, path data and mask suites, called as a module calls them: through
// the basic suite and with an effect_ref that stands for a command in flight.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "headless/mask_suite.h"
#include "headless/host.h"
#include "headless/host_call.h"
#include "headless/layer_masks.h"
#include "headless/raster/scan_conversion.h"
#include "headless/world.h"
#include "hostapi/mask_suite.h"
#include "hostapi/path_suites.h"

namespace {

using headless::AnimatedMask;
using headless::Host;
using headless::HostCall;
using headless::LayerMask;
using headless::LayerMasks;
using headless::RenderRequest;
using headless::smoothVertex;

// Injected as a failure to show that a host error code reaches the caller unchanged; it differs
// from the PF_Err codes these tests expect the suites to return themselves.
constexpr PF_Err kHostCode = 4242;

// googletest builds a new fixture for each test, so the host, the masks and their checkout counts
// start fresh and no test has to undo another's faults or quirks.
class MaskSuites : public ::testing::Test {
protected:
    MaskSuites() : host(VELLORA_MODULE_WINPATHS) {
        // Mask 1 moves between 0 s and 2 s; mask 2 is an open triangle; mask 3 misbehaves as set per test.
        AnimatedMask moving;
        // Only the x values and the tangents at the first and last vertex move: the first vertex
        // goes from x 2 to 4 and its outgoing tangent from 1 to 3 over two seconds, so one second
        // in they are 3 and 2.
        moving.addKeyframe(0.0, {smoothVertex(2, 2, 0, 0, 1, 0), smoothVertex(12, 2, 0, 0, 0, 0),
                                 smoothVertex(12, 10, 0, 0, 0, 0), smoothVertex(2, 10, 0, -1, 0, 0)});
        moving.addKeyframe(2.0, {smoothVertex(4, 2, 0, 0, 3, 0), smoothVertex(14, 2, 0, 0, 0, 0),
                                 smoothVertex(14, 10, 0, 0, 0, 0), smoothVertex(4, 10, 0, -3, 0, 0)});
        std::vector<LayerMask> list;
        list.push_back(LayerMask{moving, {}});
        list.push_back(LayerMask{AnimatedMask(headless::polygonOutline({1, 1, 9, 1, 5, 8}, true)), {}});
        list.push_back(LayerMask{AnimatedMask(headless::circleOutline(8, 8, 5)), {}});
        // The fixture and the request share one LayerMasks, so the counters a test reads through
        // masks are the ones that calls made with ref() update.
        masks = std::make_shared<LayerMasks>(std::move(list));
        request.masks = masks;
        call.reset(new HostCall(host.services(), &request));
        query = static_cast<const PF_PathQuerySuite1 *>(acquire(kPFPathQuerySuite, kPFPathQuerySuiteVersion1));
        data = static_cast<const PF_PathDataSuite1 *>(acquire(kPFPathDataSuite, kPFPathDataSuiteVersion1));
        maskSuite = static_cast<const PF_MaskSuite1 *>(acquire(headless::kMaskSuiteName, headless::kMaskSuiteVersion));
    }

    // EXPECT rather than ASSERT, because ASSERT needs a function returning void; a failed acquire
    // is reported and the constructor carries on with whatever pointer it got.
    const void *acquire(const char *name, A_long version) {
        const void *suite = nullptr;
        EXPECT_EQ(host.basicSuite()->AcquireSuite(name, version, &suite), kSPNoError) << name;
        return suite;
    }

    PF_ProgPtr ref() { return call->ref(); }

    // Checks mask `id` out at what_time / time_scale.
    PF_PathOutlinePtr checkOut(PF_PathID id, A_long time = 0, A_u_long scale = 24) {
        PF_PathOutlinePtr outline = nullptr;
        // The scale is units per second, so time 24 at scale 24 is one second; the 1 between them
        // is the time step.
        EXPECT_EQ(query->PF_CheckoutPath(ref(), id, time, 1, scale, &outline), PF_Err_NONE);
        return outline;
    }

    Host host;
    RenderRequest request;
    std::shared_ptr<LayerMasks> masks;
    // Declared after host and request, so it is destroyed before them; it was built from the
    // host's services and a pointer to the request.
    std::unique_ptr<HostCall> call;
    const PF_PathQuerySuite1 *query = nullptr;
    const PF_PathDataSuite1 *data = nullptr;
    const PF_MaskSuite1 *maskSuite = nullptr;
};

TEST_F(MaskSuites, CheckedOutOutlineIsTheMaskAtTheRequestedTime) {
    struct Case {
        A_long time;
        A_u_long scale;
        double firstX, firstTanOutX;
    };
    // 3/2 is 1.5 s, three quarters of the way: 2 + 2 * 0.75 = 3.5 and 1 + 2 * 0.75 = 2.5. 480/24
    // is 20 s and -24/24 is -1 s, outside the keyframes, where the nearest key's shape holds.
    const Case cases[] = {{0, 24, 2, 1}, {24, 24, 3, 2}, {3, 2, 3.5, 2.5}, {480, 24, 4, 3}, {-24, 24, 2, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.time) + "/" + std::to_string(c.scale));
        PF_PathOutlinePtr outline = checkOut(1, c.time, c.scale);
        ASSERT_NE(outline, nullptr);
        // Both results start at values the mask cannot give, so a call that reports success
        // without writing is caught.
        A_long segments = -1;
        PF_Boolean open = 1;
        ASSERT_EQ(data->PF_PathNumSegments(ref(), outline, &segments), PF_Err_NONE);
        ASSERT_EQ(data->PF_PathIsOpen(ref(), outline, &open), PF_Err_NONE);
        // Four vertices on a closed path make four segments, the last one running back to the
        // first vertex.
        EXPECT_EQ(segments, 4);
        EXPECT_EQ(open, 0);
        PF_PathVertex first{}, last{};
        ASSERT_EQ(data->PF_PathVertexInfo(ref(), outline, 0, &first), PF_Err_NONE);
        // Indices run to the segment count inclusive; the last is the first vertex again.
        ASSERT_EQ(data->PF_PathVertexInfo(ref(), outline, segments, &last), PF_Err_NONE);
        EXPECT_EQ(first.x, c.firstX);
        EXPECT_EQ(first.tan_out_x, c.firstTanOutX);
        EXPECT_EQ(last.x, first.x);
        PF_PathVertex untouched{-7, -7, -7, -7, -7, -7};
        // Refused indices must leave the caller's vertex alone, hence the -7 that has to survive
        // both calls.
        EXPECT_EQ(data->PF_PathVertexInfo(ref(), outline, segments + 1, &untouched), PF_Err_INVALID_INDEX);
        EXPECT_EQ(data->PF_PathVertexInfo(ref(), outline, -1, &untouched), PF_Err_INVALID_INDEX);
        EXPECT_EQ(untouched.x, -7.0);
        EXPECT_EQ(query->PF_CheckinPath(ref(), 1, false, outline), PF_Err_NONE);
    }
    PF_PathOutlinePtr open = checkOut(2);
    A_long segments = 0;
    PF_Boolean isOpen = 0;
    EXPECT_EQ(data->PF_PathNumSegments(ref(), open, &segments), PF_Err_NONE);
    EXPECT_EQ(data->PF_PathIsOpen(ref(), open, &isOpen), PF_Err_NONE);
    // Three vertices without a closing segment leave two.
    EXPECT_EQ(segments, 2);
    EXPECT_EQ(isOpen, 1);
    EXPECT_EQ(query->PF_CheckinPath(ref(), 2, false, open), PF_Err_NONE);
}

TEST_F(MaskSuites, EveryCheckoutAndCheckinIsCountedAndStrayCheckinsRefused) {
    PF_PathOutlinePtr a = checkOut(1), b = checkOut(3);
    EXPECT_EQ(masks->checkouts(), 2);
    EXPECT_EQ(masks->outstanding(), 2);
    EXPECT_EQ(query->PF_CheckinPath(ref(), 1, false, a), PF_Err_NONE);
    EXPECT_EQ(masks->outstanding(), 1);
    // A second checkin of the same outline, an outline never handed out, and one from other masks.
    EXPECT_EQ(query->PF_CheckinPath(ref(), 1, false, a), PF_Err_BAD_CALLBACK_PARAM);
    EXPECT_EQ(query->PF_CheckinPath(ref(), 1, false, nullptr), PF_Err_BAD_CALLBACK_PARAM);
    RenderRequest other;
    other.masks = std::make_shared<LayerMasks>(std::vector<LayerMask>{LayerMask{AnimatedMask(headless::circleOutline(1, 1, 1)), {}}});
    HostCall otherCall(host.services(), &other);
    // Outline b came from this fixture's masks, so a call whose request carries other masks cannot
    // return it, and b stays out until the checkin below.
    EXPECT_EQ(query->PF_CheckinPath(otherCall.ref(), 1, false, b), PF_Err_BAD_CALLBACK_PARAM);
    // An outline that went back is no longer readable.
    A_long segments = 0;
    EXPECT_EQ(data->PF_PathNumSegments(ref(), a, &segments), PF_Err_BAD_CALLBACK_PARAM);
    // The repeated and the null checkin count here; the one made through otherCall does not, since
    // it never reached these masks.
    EXPECT_EQ(masks->rejectedCheckins(), 2);
    EXPECT_EQ(masks->checkins(), 1);
    EXPECT_EQ(query->PF_CheckinPath(ref(), 3, false, b), PF_Err_NONE);
    EXPECT_EQ(masks->outstanding(), 0);
    EXPECT_EQ(host.faults().count("PF_CheckoutPath"), 2);
    // The fault log counts calls, not successes: one good checkin of a, three refusals, then b.
    EXPECT_EQ(host.faults().count("PF_CheckinPath"), 5);
}

TEST_F(MaskSuites, PathIdsThatNameNoMaskGiveNoOutline) {
    struct Case {
        PF_PathID id;
        bool withMasks;
        PF_Err want;
    };
    // Path 0 means no mask chosen and is no error; 4 is one past the three masks; 1 would be
    // valid, but that request has no masks.
    const Case cases[] = {{0, true, PF_Err_NONE}, {4, true, PF_Err_BAD_CALLBACK_PARAM}, {1, false, PF_Err_BAD_CALLBACK_PARAM}};
    for (const Case &c : cases) {
        RenderRequest bare;
        HostCall bareCall(host.services(), &bare);
        // A non-null start that is never dereferenced, so the null found afterwards must have been
        // written by the host.
        PF_PathOutlinePtr outline = reinterpret_cast<PF_PathOutlinePtr>(&bare);
        EXPECT_EQ(query->PF_CheckoutPath(c.withMasks ? ref() : bareCall.ref(), c.id, 0, 1, 24, &outline), c.want) << c.id;
        EXPECT_EQ(outline, nullptr);
    }
    EXPECT_EQ(query->PF_CheckoutPath(ref(), 1, 0, 1, 24, nullptr), PF_Err_BAD_CALLBACK_PARAM);
    EXPECT_EQ(masks->checkouts(), 0);
}

TEST_F(MaskSuites, QuirksLetTheHostHandOutNothingOrWithholdAVertex) {
    // Path ids count from 1 and the vector from 0, so masks[2] is path 3.
    masks->masks[2].quirks.checkoutYieldsNull = true;
    PF_PathOutlinePtr outline = reinterpret_cast<PF_PathOutlinePtr>(this);
    EXPECT_EQ(query->PF_CheckoutPath(ref(), 3, 0, 1, 24, &outline), PF_Err_NONE);
    EXPECT_EQ(outline, nullptr);
    // A checkout that yields null is not entered in the account, so no checkin is owed for it.
    EXPECT_EQ(masks->checkouts(), 0);

    masks->masks[0].quirks.undeliverableVertex = 2;
    masks->masks[0].quirks.undeliverableCode = kHostCode;
    outline = checkOut(1);
    PF_PathVertex v{};
    // Index 4 is the closing repeat of vertex 0. Only index 2 fails, and the indices after it
    // still read normally.
    for (A_long i = 0; i <= 4; ++i)
        EXPECT_EQ(data->PF_PathVertexInfo(ref(), outline, i, &v), i == 2 ? kHostCode : PF_Err_NONE) << i;
    EXPECT_EQ(query->PF_CheckinPath(ref(), 1, false, outline), PF_Err_NONE);
}

TEST_F(MaskSuites, EveryCallCanBeFailedByNameAndThenDoesNothing) {
    headless::World world(16, 16, false), before(16, 16, false);
    world.fill(255, 255, 255, 255);
    before.fill(255, 255, 255, 255);
    PF_Rect box{0, 0, 16, 16};
    for (const char *name : {"PF_CheckoutPath", "PF_PathNumSegments", "PF_PathVertexInfo", "PF_PathIsOpen",
                             "PF_MaskWorldWithPath", "PF_CheckinPath"}) {
        SCOPED_TRACE(name);
        // Taken before the fault is armed; otherwise the PF_CheckoutPath round would fail here and
        // not in the call under test.
        PF_PathOutlinePtr outline = checkOut(1);
        // The 1 picks the first call of that name after arming, so the checkout above does not use
        // it up, and a repeated checkin further down succeeds.
        host.faults().failOn(name, 1, kHostCode);
        A_long segments = -3;
        PF_Boolean open = 9;
        PF_PathVertex v{-7, -7, -7, -7, -7, -7};
        PF_PathOutlinePtr second = nullptr;
        const std::string call(name);
        PF_Err err = PF_Err_NONE;
        if (call == "PF_CheckoutPath") err = query->PF_CheckoutPath(ref(), 1, 0, 1, 24, &second);
        if (call == "PF_PathNumSegments") err = data->PF_PathNumSegments(ref(), outline, &segments);
        if (call == "PF_PathVertexInfo") err = data->PF_PathVertexInfo(ref(), outline, 1, &v);
        if (call == "PF_PathIsOpen") err = data->PF_PathIsOpen(ref(), outline, &open);
        if (call == "PF_MaskWorldWithPath")
            err = maskSuite->PF_MaskWorldWithPath(ref(), &outline, 0, 0, false, 1.0, PF_Quality_HI, &world.layer(), &box);
        if (call == "PF_CheckinPath") err = query->PF_CheckinPath(ref(), 1, false, outline);
        EXPECT_EQ(err, kHostCode);
        EXPECT_EQ(host.faults().injected(name), 1);
        EXPECT_EQ(second, nullptr);
        // Each output still holds its odd starting value, so the failed call wrote nothing; in the
        // rounds that did not use it, this holds trivially.
        EXPECT_EQ(segments, -3);
        EXPECT_EQ(open, 9);
        EXPECT_EQ(v.x, -7.0);
        EXPECT_TRUE(world.samePixels(before));
        // A refused checkin leaves the outline out; it goes back now.
        EXPECT_EQ(masks->outstanding(), 1);
        EXPECT_EQ(query->PF_CheckinPath(ref(), 1, false, outline), PF_Err_NONE);
        host.faults().clearFaults();
    }
    // One good checkout per round; the failed one is not counted.
    EXPECT_EQ(masks->checkouts(), 6);
    EXPECT_EQ(masks->outstanding(), 0);
}

TEST_F(MaskSuites, MaskWorldWithPathScanConvertsTheCheckedOutOutline) {
    for (PF_Quality quality : {PF_Quality_HI, PF_Quality_LO}) {
        headless::World viaSuite(20, 18, true), direct(20, 18, true);
        viaSuite.fill(32768, 1, 2, 3);
        direct.fill(32768, 1, 2, 3);
        PF_Rect box{2, 1, 17, 16};
        PF_PathOutlinePtr outline = checkOut(3);
        ASSERT_EQ(maskSuite->PF_MaskWorldWithPath(ref(), &outline, 0, 0, false, 1.0, quality, &viaSuite.layer(), &box),
                  PF_Err_NONE);
        // Only the quality is set, so the defaults of MaskDrawing must match the not inverted,
        // opacity 1.0 arguments given to the suite, or the two worlds differ.
        headless::MaskDrawing how;
        how.quality = quality;
        ASSERT_EQ(headless::maskWorldWithOutline(headless::circleOutline(8, 8, 5), 0, 0, how, &direct.layer(), &box), PF_Err_NONE);
        EXPECT_TRUE(viaSuite.samePixels(direct));
        // The circle's centre keeps full 16-bit alpha, 32768.
        EXPECT_EQ(viaSuite.pixel16(8, 8).alpha, 32768);
        // This pixel is also outside the circle, so only the box, whose left edge is 2, keeps it
        // from being cleared.
        EXPECT_EQ(viaSuite.pixel16(1, 1).alpha, 32768);  // outside the box
        EXPECT_EQ(query->PF_CheckinPath(ref(), 3, false, outline), PF_Err_NONE);
        // A stale outline is refused and the world is left alone.
        EXPECT_EQ(maskSuite->PF_MaskWorldWithPath(ref(), &outline, 0, 0, false, 1.0, quality, &viaSuite.layer(), &box),
                  PF_Err_BAD_CALLBACK_PARAM);
        EXPECT_TRUE(viaSuite.samePixels(direct));
        EXPECT_TRUE(viaSuite.guardsIntact());
    }
}

// Renders on several host threads share one layer's masks: the account stays exact.
TEST_F(MaskSuites, ConcurrentCheckoutsAndCheckinsKeepTheAccount) {
    constexpr int kThreads = 4, kRounds = 300;
    std::vector<std::thread> threads;
    // One slot per thread, so no two threads write the same int; the slots are read only after the
    // joins.
    std::vector<int> failures(kThreads, 0);
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([this, t, &failures] {
            // Each thread has its own call in flight, while the request and its masks are shared.
            HostCall own(host.services(), &request);
            for (int i = 0; i < kRounds; ++i) {
                PF_PathOutlinePtr outline = nullptr;
                A_long segments = 0;
                // The threads start on different masks and cycle through all three; two segments
                // is the least any of them has, from the open triangle. The checkin passes id 1
                // whichever mask was taken and must still be accepted, as the outline identifies
                // the checkout. The first failing step skips the rest of the round.
                if (query->PF_CheckoutPath(own.ref(), PF_PathID(1 + (i + t) % 3), i, 1, 24, &outline) != PF_Err_NONE ||
                    data->PF_PathNumSegments(own.ref(), outline, &segments) != PF_Err_NONE || segments < 2 ||
                    query->PF_CheckinPath(own.ref(), 1, false, outline) != PF_Err_NONE)
                    ++failures[std::size_t(t)];
            }
        });
    }
    for (std::thread &thread : threads) thread.join();
    for (int f : failures) EXPECT_EQ(f, 0);
    // 4 threads of 300 rounds make 1200 of each; a lost update in the counters would show as a
    // smaller number.
    EXPECT_EQ(masks->checkouts(), kThreads * kRounds);
    EXPECT_EQ(masks->checkins(), kThreads * kRounds);
    EXPECT_EQ(masks->outstanding(), 0);
    EXPECT_EQ(masks->rejectedCheckins(), 0);
}

}  // namespace

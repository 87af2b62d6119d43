// The shape front end seen from the host: what a render returns and leaves in the output when the
// host lets the mask down at each step, and that every outline, scratch world and suite it took is
// given back, in the order the host expects, however the render ends.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "glass_scene.h"
#include "headless/mask_suite.h"
#include "headless/host_call.h"
#include "headless/path_suites.h"
#include "host_modules.h"
#include "hostapi/fill_matte_suite.h"
#include "hostapi/mask_suite.h"

namespace {

using headless::Host;
using headless::LayerMasks;
using headless::MaskOutline;
using headless::MaskQuirks;
using headless::RenderRequest;
using namespace vellora_host_tests;

constexpr PF_Err kHostCode = 7013;  // a code no layer of the effect makes up by itself

class ShapeFrontEnd : public GlassRenderTest {
protected:
    // A 48 x 40 rectangle well inside a 96 x 72 layer.
    std::shared_ptr<LayerMasks> rectangleLayer(MaskQuirks quirks = {}) {
        return layerMasks({uniqueRectangle(20, 16, 68, 56)}, quirks);
    }
};

// Host calls that fail after the outline is out: the render returns the first failing code, draws
// nothing and leaves the output as the host handed it over.
TEST_P(ShapeFrontEnd, FailingHostCallReturnsItsCodeAndLeavesTheOutputAlone) {
    struct Row {
        const char *call;
        bool deep;
        bool worldMade;       // new_world succeeded, so dispose_world is owed
        bool hostKeepsWorld;  // the failing call is dispose_world itself
        bool hostKeepsOutline;
    };
    const Row rows[] = {
        {"new_world", false, false, false, false},
        {"fill", false, true, false, false},
        {"fill16", true, true, false, false},
        {"PF_MaskWorldWithPath", false, true, false, false},
        {"PF_MaskWorldWithPath", true, true, false, false},
        {"dispose_world", false, true, true, false},
        {"PF_CheckinPath", false, true, false, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(std::string(row.call) + (row.deep ? " 16-bit" : " 8-bit"));
        auto masks = rectangleLayer();
        RenderWorlds worlds(96, 72, row.deep);
        const long madeBefore = host.worlds().made();
        const long liveBefore = host.worlds().live();
        const long disposeBefore = host.faults().count("dispose_world");
        const long copiesBefore = host.faults().count("copy");
        const long checkinsBefore = host.faults().count("PF_CheckinPath");
        host.faults().failOn(row.call, 1, kHostCode);

        EXPECT_EQ(host.render(requestFor(masks), worlds.input, worlds.output), kHostCode);
        host.faults().clearFaults();

        EXPECT_TRUE(worlds.outputUntouched());
        EXPECT_EQ(host.faults().count("copy"), copiesBefore);
        EXPECT_EQ(host.worlds().made() - madeBefore, row.worldMade ? 1 : 0);
        EXPECT_EQ(host.faults().count("dispose_world") - disposeBefore, row.worldMade ? 1 : 0);
        EXPECT_EQ(masks->checkouts(), 1);
        EXPECT_EQ(masks->checkins(), row.hostKeepsOutline ? 0 : 1);
        EXPECT_EQ(host.faults().count("PF_CheckinPath") - checkinsBefore, 1);
        EXPECT_EQ(host.suites().outstanding(), 0);
        EXPECT_EQ(host.worlds().live() - liveBefore, row.hostKeepsWorld ? 1 : 0);
        EXPECT_EQ(host.worlds().damaged(), 0);
        EXPECT_EQ(masks->outstanding(), row.hostKeepsOutline ? 1 : 0);  // masks are this row's own
        EXPECT_EQ(masks->rejectedCheckins(), 0);
    }
}

TEST_P(ShapeFrontEnd, FirstFailingCodeWinsOverLaterOnes) {
    struct Row {
        const char *first;
        const char *later;
    };
    const Row rows[] = {
        {"PF_MaskWorldWithPath", "dispose_world"},
        {"PF_MaskWorldWithPath", "PF_CheckinPath"},
        {"dispose_world", "PF_CheckinPath"},
        {"fill", "PF_CheckinPath"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(std::string(row.first) + " then " + row.later);
        auto masks = rectangleLayer();
        RenderWorlds worlds(96, 72, false);
        host.faults().failOn(row.first, 1, kHostCode);
        host.faults().failOn(row.later, 1, kHostCode + 1);
        EXPECT_EQ(host.render(requestFor(masks), worlds.input, worlds.output), kHostCode);
        host.faults().clearFaults();
        EXPECT_TRUE(worlds.outputUntouched());
        EXPECT_EQ(host.suites().outstanding(), 0);
    }
}

// Without a usable outline the frame is the plain copy of the input and the render succeeds.
TEST_P(ShapeFrontEnd, NoUsableOutlineGivesTheCopyOfTheInput) {
    struct Row {
        const char *label;
        bool noMaskChosen;
        const char *failingCall;
        MaskQuirks quirks;
        bool outsideLayer;
        long checkouts;
    };
    MaskQuirks nullOutline;
    nullOutline.checkoutYieldsNull = true;
    const Row rows[] = {
        {"no mask chosen", true, nullptr, {}, false, 0},
        {"checkout fails", false, "PF_CheckoutPath", {}, false, 0},
        {"checkout hands out no outline", false, nullptr, nullOutline, false, 0},
        {"mask wholly outside the layer", false, nullptr, {}, true, 1},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.label);
        auto masks = row.outsideLayer ? layerMasks({uniqueRectangle(-90, -60, -20, -10)})
                                      : rectangleLayer(row.quirks);
        RenderRequest request = requestFor(masks);
        if (row.noMaskChosen) request.overrides.setPath(kGlassShapePath, 0);
        if (row.failingCall != nullptr) host.faults().failOn(row.failingCall, 1, kHostCode);
        const long acquiredBefore = host.suites().totalAcquired();
        const long newWorldsBefore = host.faults().count("new_world");
        RenderWorlds worlds(96, 72, false);

        EXPECT_EQ(host.render(request, worlds.input, worlds.output), PF_Err_NONE);
        host.faults().clearFaults();

        EXPECT_TRUE(worlds.outputIsInput());
        EXPECT_EQ(masks->checkouts(), row.checkouts);
        EXPECT_EQ(masks->checkins(), row.checkouts);
        if (row.noMaskChosen) {
            EXPECT_EQ(host.suites().totalAcquired(), acquiredBefore);
        }
        if (row.checkouts == 0) {
            EXPECT_EQ(host.faults().count("new_world"), newWorldsBefore);
        }
        expectEverythingGivenBack(host, masks.get());
    }
}

// A suite the render's suite handler cannot load ends the render with 512 through the entry; the
// mask suite, acquired on its own, gives 516. Whatever was taken before is given back.
TEST_P(ShapeFrontEnd, MissingSuiteEndsTheRenderAndGivesEverythingBack) {
    struct Row {
        const char *suite;
        A_long version;
        PF_Err expected;
        long checkouts;
        long worlds;
    };
    const Row rows[] = {
        {kPFPathQuerySuite, kPFPathQuerySuiteVersion1, PF_Err_INTERNAL_STRUCT_DAMAGED, 0, 0},
        {kPFPathDataSuite, kPFPathDataSuiteVersion1, PF_Err_INTERNAL_STRUCT_DAMAGED, 1, 0},
        {kPFFillMatteSuite, kPFFillMatteSuiteVersion2, PF_Err_INTERNAL_STRUCT_DAMAGED, 1, 1},
        {headless::kMaskSuiteName, headless::kMaskSuiteVersion, PF_Err_BAD_CALLBACK_PARAM, 1, 1},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.suite);
        auto masks = rectangleLayer();
        RenderWorlds worlds(96, 72, false);
        const long madeBefore = host.worlds().made();
        host.suites().setAvailable(row.suite, row.version, false);

        EXPECT_EQ(host.render(requestFor(masks), worlds.input, worlds.output), row.expected);
        host.suites().setAvailable(row.suite, row.version, true);

        EXPECT_TRUE(worlds.outputUntouched());
        EXPECT_EQ(masks->checkouts(), row.checkouts);
        EXPECT_EQ(masks->checkins(), row.checkouts);
        EXPECT_EQ(host.worlds().made() - madeBefore, row.worlds);
        EXPECT_EQ(host.suites().unmatchedReleases(row.suite, row.version), 0);
        expectEverythingGivenBack(host, masks.get());
    }
}

TEST_P(ShapeFrontEnd, NoBasicSuiteEndsTheRenderWith512) {
    auto masks = rectangleLayer();
    RenderWorlds worlds(96, 72, false);
    RenderRequest request = requestFor(masks);
    request.offerBasicSuite = false;
    EXPECT_EQ(host.render(request, worlds.input, worlds.output), PF_Err_INTERNAL_STRUCT_DAMAGED);
    EXPECT_TRUE(worlds.outputUntouched());
    EXPECT_EQ(masks->checkouts(), 0);
    expectEverythingGivenBack(host, masks.get());
}

// Without a segment count the shape is still drawn: the Windows code paths then scan the whole
// layer and keep nothing in the cache, which must not change a pixel.
TEST_P(ShapeFrontEnd, SegmentCountUnavailableStillDrawsTheSameGlass) {
    const MaskOutline rectangle = uniqueRectangle(20, 16, 68, 56);
    RenderWorlds plain(96, 72, false);
    ASSERT_EQ(host.render(requestFor(layerMasks({rectangle})), plain.input, plain.output), PF_Err_NONE);
    ASSERT_FALSE(plain.outputIsInput());

    auto masks = layerMasks({rectangle});
    RenderWorlds worlds(96, 72, false);
    host.faults().failOn("PF_PathNumSegments", 1, kHostCode, true);
    const long newWorldsBefore = host.faults().count("new_world");
    EXPECT_EQ(host.render(requestFor(masks), worlds.input, worlds.output), PF_Err_NONE);
    EXPECT_TRUE(worlds.output.samePixels(plain.output));
    // Nothing was filed for a shape without a count: the same frame is scan-converted again.
    RenderWorlds again(96, 72, false);
    EXPECT_EQ(host.render(requestFor(masks), again.input, again.output), PF_Err_NONE);
    EXPECT_TRUE(again.output.samePixels(plain.output));
    EXPECT_EQ(host.faults().count("new_world") - newWorldsBefore, 2);
    host.faults().clearFaults();
    expectEverythingGivenBack(host, masks.get());
}

// A three-segment outline switches the lens to its own mode, so the count must reach the field, in
// a field found in the cache too (it is stored there after the count).
TEST_P(ShapeFrontEnd, ThreeSegmentCountReachesTheLens) {
    const double s = uniqueShift();
    const MaskOutline triangle = headless::polygonOutline({14 + s, 60, 48 + s, 8, 84 + s, 62});
    RenderWorlds counted(96, 72, false);
    ASSERT_EQ(host.render(requestFor(layerMasks({triangle})), counted.input, counted.output), PF_Err_NONE);

    host.faults().failOn("PF_PathNumSegments", 1, kHostCode);
    RenderWorlds uncounted(96, 72, false);
    ASSERT_EQ(host.render(requestFor(layerMasks({triangle})), uncounted.input, uncounted.output), PF_Err_NONE);
    host.faults().clearFaults();
    EXPECT_FALSE(uncounted.outputIsInput());
    EXPECT_FALSE(uncounted.output.samePixels(counted.output));

    RenderWorlds again(96, 72, false);
    ASSERT_EQ(host.render(requestFor(layerMasks({triangle})), again.input, again.output), PF_Err_NONE);
    EXPECT_TRUE(again.output.samePixels(counted.output));
}

// Vertex data the scan rectangle cannot use (beyond 1e8 pixels, not finite, not delivered) makes
// the Windows code paths scan the whole layer; the shape is drawn as the host scan-converts it.
TEST_P(ShapeFrontEnd, UnmeasurableVerticesStillDrawTheShape) {
    const double s = uniqueShift();
    const MaskOutline square = headless::polygonOutline({20 + s, 16, 68 + s, 16, 68 + s, 56, 20 + s, 56});
    RenderWorlds plain(96, 72, false);
    ASSERT_EQ(host.render(requestFor(layerMasks({square})), plain.input, plain.output), PF_Err_NONE);

    // The host treats a handle that is not finite as no handle, so these are the same square.
    MaskOutline infiniteHandle = square;
    infiniteHandle.vertices[1].tan_out_x = std::numeric_limits<double>::infinity();
    MaskOutline notANumber = square;
    notANumber.vertices[2].tan_in_y = std::numeric_limits<double>::quiet_NaN();
    // A handle pointing straight back along the next edge past 1e8 pixels leaves the square as it is
    // inside the layer.
    MaskOutline farHandle = square;
    farHandle.vertices[3].tan_in_x = 2e8;
    MaskQuirks undeliverable;
    undeliverable.undeliverableVertex = 2;

    struct Row {
        const char *label;
        MaskOutline outline;
        MaskQuirks quirks;
    };
    const Row rows[] = {
        {"infinite handle", infiniteHandle, {}},
        {"handle not a number", notANumber, {}},
        {"handle beyond 1e8", farHandle, {}},
        {"vertex the host cannot deliver", square, undeliverable},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.label);
        auto masks = layerMasks({row.outline}, row.quirks);
        RenderWorlds worlds(96, 72, false);
        EXPECT_EQ(host.render(requestFor(masks), worlds.input, worlds.output), PF_Err_NONE);
        EXPECT_FALSE(worlds.outputIsInput());
        EXPECT_TRUE(worlds.output.samePixels(plain.output));
        expectEverythingGivenBack(host, masks.get());
    }
}

// The order the host gets its resources back in, seen from inside PF_CheckinPath: by then the mask
// suite is released and the scratch world disposed, while the path suites are still held.
struct CheckinWitness {
    long calls = 0;
    long liveWorlds = -1;
    long maskSuiteHeld = -1;
    long pathQueryHeld = -1;
};
CheckinWitness gWitness;

PF_Err witnessedCheckin(PF_ProgPtr ref, PF_PathID id, PF_Boolean changed, PF_PathOutlinePtr path) {
    if (headless::HostCall *call = headless::hostCallFrom(ref)) {
        headless::HostServices &host = call->services();
        ++gWitness.calls;
        gWitness.liveWorlds = host.worlds.live();
        gWitness.maskSuiteHeld = host.suites.acquired(headless::kMaskSuiteName, headless::kMaskSuiteVersion) -
                                 host.suites.released(headless::kMaskSuiteName, headless::kMaskSuiteVersion);
        gWitness.pathQueryHeld = host.suites.acquired(kPFPathQuerySuite, kPFPathQuerySuiteVersion1) -
                                 host.suites.released(kPFPathQuerySuite, kPFPathQuerySuiteVersion1);
    }
    return headless::pathQuerySuite().PF_CheckinPath(ref, id, changed, path);
}

TEST_P(ShapeFrontEnd, OutlineGoesBackAfterMaskSuiteAndWorldEvenWhenARenderThrows) {
    static const PF_PathQuerySuite1 witnessed = [] {
        PF_PathQuerySuite1 suite = headless::pathQuerySuite();
        suite.PF_CheckinPath = witnessedCheckin;
        return suite;
    }();
    host.suites().add(kPFPathQuerySuite, kPFPathQuerySuiteVersion1, &witnessed);

    struct Row {
        const char *label;
        const char *missingSuite;
        A_long version;
        const char *failingCall;
        PF_Err expected;
    };
    const Row rows[] = {
        {"finished render", nullptr, 0, nullptr, PF_Err_NONE},
        {"mask call fails", nullptr, 0, "PF_MaskWorldWithPath", kHostCode},
        {"fill suite missing (thrown 512)", kPFFillMatteSuite, kPFFillMatteSuiteVersion2, nullptr,
         PF_Err_INTERNAL_STRUCT_DAMAGED},
        {"mask suite missing", headless::kMaskSuiteName, headless::kMaskSuiteVersion, nullptr, PF_Err_BAD_CALLBACK_PARAM},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.label);
        auto masks = rectangleLayer();
        RenderWorlds worlds(96, 72, false);
        if (row.missingSuite != nullptr) host.suites().setAvailable(row.missingSuite, row.version, false);
        if (row.failingCall != nullptr) host.faults().failOn(row.failingCall, 1, kHostCode);
        gWitness = CheckinWitness{};

        EXPECT_EQ(host.render(requestFor(masks), worlds.input, worlds.output), row.expected);
        host.faults().clearFaults();
        if (row.missingSuite != nullptr) host.suites().setAvailable(row.missingSuite, row.version, true);

        EXPECT_EQ(gWitness.calls, 1);
        EXPECT_EQ(gWitness.liveWorlds, 0);
        EXPECT_EQ(gWitness.maskSuiteHeld, 0);
        EXPECT_EQ(gWitness.pathQueryHeld, 1);
        expectEverythingGivenBack(host, masks.get());
    }
}

// An empty layer's scratch world has no pixel memory, yet the host made it and keeps a record of
// it: it goes back like any other, and the frame is the (empty) copy of the input.
TEST_P(ShapeFrontEnd, EmptyLayerGivesBackTheWorldTheHostMade) {
    for (bool deep : {false, true}) {
        SCOPED_TRACE(deep ? "16-bit" : "8-bit");
        auto masks = rectangleLayer();
        RenderWorlds worlds(0, 0, deep);
        const long madeBefore = host.worlds().made();
        const long disposedBefore = host.worlds().disposed();
        EXPECT_EQ(host.render(requestFor(masks), worlds.input, worlds.output), PF_Err_NONE);
        EXPECT_EQ(host.worlds().made() - madeBefore, 1);
        EXPECT_EQ(host.worlds().disposed() - disposedBefore, 1);
        expectEverythingGivenBack(host, masks.get());
    }
}

// A 16-bit output makes a 16-bit matte, filled with the 16-bit white.
TEST_P(ShapeFrontEnd, DeepOutputFillsADeepMatte) {
    for (bool deep : {false, true}) {
        SCOPED_TRACE(deep ? "16-bit" : "8-bit");
        auto masks = rectangleLayer();
        RenderWorlds worlds(96, 72, deep);
        const long fill8 = host.faults().count("fill");
        const long fill16 = host.faults().count("fill16");
        EXPECT_EQ(host.render(requestFor(masks), worlds.input, worlds.output), PF_Err_NONE);
        EXPECT_EQ(host.faults().count("fill") - fill8, deep ? 0 : 1);
        EXPECT_EQ(host.faults().count("fill16") - fill16, deep ? 1 : 0);
        EXPECT_FALSE(worlds.outputIsInput());
        expectEverythingGivenBack(host, masks.get());
    }
}

VELLORA_FOR_BOTH_MODULES(ShapeFrontEnd);

}  // namespace

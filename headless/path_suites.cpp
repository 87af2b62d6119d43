/*
 * Serves a module's queries about the masks of the request being rendered. A module gets a path id
 * from pathInfo(), trades it for an outline handle in checkoutPath(), reads that through the data
 * suite and returns it with checkinPath(). The request's LayerMasks know which handles are out,
 * and the data suite's functions look each handle up through liveOutline() before reading it.
 */
#include "headless/path_suites.h"

#include "headless/render_request.h"
#include "headless/unimplemented_slots.h"

namespace headless {

namespace {

// Null when the call has no request or the request has no masks; the callers treat both as a layer
// without masks.
const LayerMasks *requestMasks(const HostCall &call) {
    return call.request() ? call.request()->masks.get() : nullptr;
}

PF_Err numPaths(PF_ProgPtr ref, A_long *numPathsPL) {
    return hostCall(ref, "PF_NumPaths", [&](HostCall &call) -> PF_Err {
        if (!numPathsPL) return PF_Err_BAD_CALLBACK_PARAM;
        const LayerMasks *masks = requestMasks(call);
        *numPathsPL = masks ? static_cast<A_long>(masks->masks.size()) : 0;
        return PF_Err_NONE;
    });
}

// The mask at index i (0-based) has path id i + 1.
PF_Err pathInfo(PF_ProgPtr ref, A_long index, PF_PathID *uniqueIdP) {
    return hostCall(ref, "PF_PathInfo", [&](HostCall &call) -> PF_Err {
        const LayerMasks *masks = requestMasks(call);
        const A_long count = masks ? static_cast<A_long>(masks->masks.size()) : 0;
        // With two masks, indexes 0 and 1 pass and give ids 1 and 2; without masks every index
        // fails.
        if (!uniqueIdP || index < 0 || index >= count) return PF_Err_BAD_CALLBACK_PARAM;
        *uniqueIdP = static_cast<PF_PathID>(index) + 1;
        return PF_Err_NONE;
    });
}

// Path id 0 is "no mask": no outline and no error. An id naming no mask of the layer is an error.
PF_Err checkoutPath(PF_ProgPtr ref, PF_PathID id, A_long whatTime, A_long, A_u_long timeScale,
                    PF_PathOutlinePtr *pathP) {
    // Cleared before hostCall(), so the module finds null after an error even when the lambda
    // never runs.
    if (pathP) *pathP = nullptr;
    return hostCall(ref, "PF_CheckoutPath", [&](HostCall &call) -> PF_Err {
        if (!pathP) return PF_Err_BAD_CALLBACK_PARAM;
        if (id == 0) return PF_Err_NONE;
        const LayerMasks *masks = requestMasks(call);
        const LayerMask *mask = masks ? masks->find(id) : nullptr;
        if (!mask) return PF_Err_BAD_CALLBACK_PARAM;
        // Leaves before checkOut(), so nothing is counted as out and there is no outline to check
        // in.
        if (mask->quirks.checkoutYieldsNull) return PF_Err_NONE;
        *pathP = masks->checkOut(*mask, whatTime, timeScale);
        return PF_Err_NONE;
    });
}

PF_Err checkinPath(PF_ProgPtr ref, PF_PathID, PF_Boolean, PF_PathOutlinePtr path) {
    return hostCall(ref, "PF_CheckinPath", [&](HostCall &call) -> PF_Err {
        const LayerMasks *masks = requestMasks(call);
        // checkIn() looks the handle up before freeing it, so a null or unknown one is answered
        // with an error.
        if (!masks || !masks->checkIn(path)) return PF_Err_BAD_CALLBACK_PARAM;
        return PF_Err_NONE;
    });
}

PF_Err pathIsOpen(PF_ProgPtr ref, PF_PathOutlinePtr path, PF_Boolean *openPB) {
    return hostCall(ref, "PF_PathIsOpen", [&](HostCall &call) -> PF_Err {
        const _PF_PathOutline *outline = liveOutline(call, path);
        if (!outline || !openPB) return PF_Err_BAD_CALLBACK_PARAM;
        *openPB = outline->outline.open ? 1 : 0;
        return PF_Err_NONE;
    });
}

PF_Err pathNumSegments(PF_ProgPtr ref, PF_PathOutlinePtr path, A_long *numSegmentsPL) {
    return hostCall(ref, "PF_PathNumSegments", [&](HostCall &call) -> PF_Err {
        const _PF_PathOutline *outline = liveOutline(call, path);
        if (!outline || !numSegmentsPL) return PF_Err_BAD_CALLBACK_PARAM;
        *numSegmentsPL = static_cast<A_long>(outlineSegmentCount(outline->outline));
        return PF_Err_NONE;
    });
}

PF_Err pathVertexInfo(PF_ProgPtr ref, PF_PathOutlinePtr path, A_long which, PF_PathVertex *vertexP) {
    return hostCall(ref, "PF_PathVertexInfo", [&](HostCall &call) -> PF_Err {
        const _PF_PathOutline *outline = liveOutline(call, path);
        if (!outline || !vertexP) return PF_Err_BAD_CALLBACK_PARAM;
        const long withheld = outline->quirks.undeliverableVertex;
        // The test for withheld >= 0 keeps a which of -1 from matching the -1 that means no vertex
        // is withheld.
        if (withheld >= 0 && which == withheld) return outline->quirks.undeliverableCode;
        if (!outlineVertexAt(outline->outline, which, vertexP)) return PF_Err_INVALID_INDEX;
        return PF_Err_NONE;
    });
}

PF_PathDataSuite1 makePathDataSuite() {
    PF_PathDataSuite1 suite{pathIsOpen, pathNumSegments, pathVertexInfo, {}};
    // The three functions set above take slots 0 to 2, so the rest are numbered from 3.
    fillUnimplementedSlots(suite.later_slots, PF_PATH_DATA_SUITE1_UNUSED_SLOTS, "PF Path Data Suite", 3);
    return suite;
}

}  // namespace

const _PF_PathOutline *liveOutline(const HostCall &call, PF_PathOutlinePtr outline) {
    const LayerMasks *masks = requestMasks(call);
    // isOut() compares only the pointer, so a handle not in the set is never dereferenced.
    if (!masks || !outline || !masks->isOut(outline)) return nullptr;
    return outline;
}

const PF_PathQuerySuite1 &pathQuerySuite() {
    static const PF_PathQuerySuite1 suite = {numPaths, pathInfo, checkoutPath, checkinPath};
    return suite;
}

const PF_PathDataSuite1 &pathDataSuite() {
    static const PF_PathDataSuite1 suite = makePathDataSuite();
    return suite;
}

}  // namespace headless

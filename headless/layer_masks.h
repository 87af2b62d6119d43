// The masks of the layer being rendered, as a render request hands them to the host: path id i is
// masks[i - 1]. The host checks outlines out of this object, and it keeps the account of every
// outline handed out and given back, so a test can see that a render returned what it took.
#pragma once

#include <mutex>
#include <set>
#include <vector>

#include "headless/mask_keyframes.h"
#include "hostapi/path_suites.h"

namespace headless {

// Ways the host can be told to let a mask down, beyond the named faults of FaultInjector.
struct MaskQuirks {
    // PF_CheckoutPath succeeds but hands out no outline.
    bool checkoutYieldsNull = false;
    // PF_PathVertexInfo for this index answers undeliverableCode (-1: every vertex is delivered).
    long undeliverableVertex = -1;
    PF_Err undeliverableCode = PF_Err_BAD_CALLBACK_PARAM;
};

struct LayerMask {
    AnimatedMask shape;
    MaskQuirks quirks;
};

struct LayerMasks {
    LayerMasks() = default;
    explicit LayerMasks(std::vector<LayerMask> layerMasks) : masks(std::move(layerMasks)) {}
    ~LayerMasks();
    LayerMasks(const LayerMasks &) = delete;
    LayerMasks &operator=(const LayerMasks &) = delete;

    std::vector<LayerMask> masks;

    // The mask behind a path id, or null for 0 and ids past the last mask.
    const LayerMask *find(PF_PathID id) const;

    // Hands out a new outline of the mask at what_time / time_scale seconds; the caller checks it in.
    PF_PathOutlinePtr checkOut(const LayerMask &mask, long whatTime, unsigned long timeScale) const;
    // Takes an outline back; false (and nothing freed) when it is not out.
    bool checkIn(PF_PathOutlinePtr outline) const;
    // True while the outline is checked out from these masks.
    bool isOut(PF_PathOutlinePtr outline) const;

    long checkouts() const;
    long checkins() const;
    long rejectedCheckins() const;  // checkins of outlines that were not out
    long outstanding() const;       // outlines still out

private:
    mutable std::mutex mutex_;
    mutable std::set<PF_PathOutlinePtr> out_;
    mutable long checkouts_ = 0, checkins_ = 0, rejected_ = 0;
};

}  // namespace headless

// What a PF_PathOutlinePtr points at in this host: the outline as it was at checkout, and the
// mask's quirks.
struct _PF_PathOutline {
    headless::MaskOutline outline;
    headless::MaskQuirks quirks;
};

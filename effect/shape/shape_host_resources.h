// The host resources one shape fetch holds: the checked-out outline, the scratch matte world and the
// directly acquired mask suite. Each is given back by an explicit call whose code the caller
// weighs; should the fetch end by an exception instead (a suite the handler cannot load, memory
// exhaustion), the destructor gives it back and drops the code. Declared in the order they are
// taken, they are destroyed in the order the host expects them back: mask suite, world, outline.
#pragma once

#include "hostapi/host.h"
#include "effect/variant/code_paths.h"

VELLORA_NAMESPACE_BEGIN

class CheckedOutPath {
public:
    CheckedOutPath(const PF_PathQuerySuite1 &query, PF_ProgPtr effect_ref, PF_PathID id)
        : query_(query), effect_ref_(effect_ref), id_(id) {}
    ~CheckedOutPath() { checkIn(); }
    CheckedOutPath(const CheckedOutPath &) = delete;
    CheckedOutPath &operator=(const CheckedOutPath &) = delete;

    // A failed checkout or one without an outline leaves nothing to check in.
    bool checkOut(A_long time, A_long time_step, A_u_long time_scale) {
        PF_PathOutlinePtr outline = nullptr;
        const PF_Err err = query_.PF_CheckoutPath(effect_ref_, id_, time, time_step, time_scale, &outline);
        if (err == PF_Err_NONE) outline_ = outline;
        return outline_ != nullptr;
    }

    PF_Err checkIn() {
        if (outline_ == nullptr) return PF_Err_NONE;
        PF_PathOutlinePtr outline = outline_;
        outline_ = nullptr;
        return query_.PF_CheckinPath(effect_ref_, id_, false, outline);
    }

    PF_PathOutlinePtr outline() const { return outline_; }
    // The mask call takes the checked-out handle by its address.
    PF_PathOutlinePtr *outlineAddress() { return &outline_; }

private:
    const PF_PathQuerySuite1 &query_;
    PF_ProgPtr effect_ref_;
    PF_PathID id_;
    PF_PathOutlinePtr outline_ = nullptr;
};

class ScratchWorld {
public:
    explicit ScratchWorld(const PF_InData &in_data) : in_data_(in_data) {}
    ~ScratchWorld() { dispose(); }
    ScratchWorld(const ScratchWorld &) = delete;
    ScratchWorld &operator=(const ScratchWorld &) = delete;

    PF_Err create(A_long width, A_long height, bool deep) {
        PF_NewWorldFlags flags = PF_NewWorldFlag_CLEAR_PIXELS;
        if (deep) flags |= PF_NewWorldFlag_DEEP_PIXELS;
        const PF_Err err = in_data_.utils->new_world(in_data_.effect_ref, width, height, flags, &world_);
        made_ = err == PF_Err_NONE;
        return err;
    }

    // A world with pixel memory goes back to the host, and so does one the host made without any
    // (an empty layer's): the host still keeps a record of it.
    PF_Err dispose() {
        if (!made_ && world_.data == nullptr) return PF_Err_NONE;
        made_ = false;
        const PF_Err err = in_data_.utils->dispose_world(in_data_.effect_ref, &world_);
        world_ = PF_EffectWorld{};
        return err;
    }

    bool hasPixels() const { return world_.data != nullptr; }
    PF_EffectWorld &world() { return world_; }

private:
    const PF_InData &in_data_;
    PF_EffectWorld world_{};
    bool made_ = false;
};

// Spelled out rather than taken from a header: the host's headers have a same-looking name macro
// that stands for another suite.
constexpr const char *kMaskSuiteName = "AEGP Mask Suite";
constexpr A_long kMaskSuiteVersion = 1;

class MaskSuiteLease {
public:
    explicit MaskSuiteLease(const SPBasicSuite &basic) : basic_(basic) {}
    ~MaskSuiteLease() { release(); }
    MaskSuiteLease(const MaskSuiteLease &) = delete;
    MaskSuiteLease &operator=(const MaskSuiteLease &) = delete;

    // Null when the host cannot supply the suite. Whatever the host reports as handed out is
    // released again, even when it is unusable.
    const PF_MaskSuite1 *acquire() {
        const void *suite = nullptr;
        const SPErr err = basic_.AcquireSuite(kMaskSuiteName, kMaskSuiteVersion, &suite);
        held_ = err == kSPNoError || suite != nullptr;
        return err == kSPNoError ? static_cast<const PF_MaskSuite1 *>(suite) : nullptr;
    }

    void release() {
        if (!held_) return;
        held_ = false;
        basic_.ReleaseSuite(kMaskSuiteName, kMaskSuiteVersion);
    }

private:
    const SPBasicSuite &basic_;
    bool held_ = false;
};

VELLORA_NAMESPACE_END

// The worlds a module makes through new_world, kept until it disposes of them, so that a test can
// assert that every scratch world was given back and that none was written outside its pixels.
// Thread safe.
#pragma once

#include <map>
#include <memory>
#include <mutex>

#include "headless/world.h"

namespace headless {

class WorldTracker {
public:
    // Largest world new_world hands out; beyond it the host answers PF_Err_OUT_OF_MEMORY.
    static constexpr long long kMaxPixels = 1LL << 28;

    // new_world: fills record with a fresh world. CLEAR_PIXELS zeroes the pixels; without it they
    // hold a pattern, as a host's recycled memory would (zeros when the world checks are off). DEEP_PIXELS makes a 16-bit world. A world
    // without area has no pixel memory.
    PF_Err make(A_long width, A_long height, PF_NewWorldFlags flags, PF_EffectWorld *record);
    // dispose_world: frees the world record describes and clears record's pixel pointer.
    // PF_Err_BAD_CALLBACK_PARAM for a world this tracker did not make or already freed.
    PF_Err dispose(PF_EffectWorld *record);

    // True when record describes a live world made here.
    bool owns(const PF_EffectWorld &record) const;

    long made() const;
    long disposed() const;
    long live() const;
    // Worlds whose guard bands had changed when they were disposed.
    long damaged() const;

private:
    mutable std::mutex mutex_;
    std::map<const World *, std::unique_ptr<World>> live_;
    long made_ = 0, disposed_ = 0, damaged_ = 0;
};

}  // namespace headless

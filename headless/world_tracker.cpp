/*
 * Owns the worlds handed out through host records and finds them again by the pointer kept in each
 * record's private field. That pointer is looked up as a map key before anything is read through
 * it, so an unknown record is refused. The mutex covers the map and the counters, which keeps made
 * equal to disposed plus live.
 */
#include "headless/world_tracker.h"

namespace headless {

namespace {
// The host's private field of a world record names the World behind it, so that a record the module
// copied still finds its world.
const World *tokenOf(const PF_EffectWorld &record) { return static_cast<const World *>(record.reserved0); }
}  // namespace

PF_Err WorldTracker::make(A_long width, A_long height, PF_NewWorldFlags flags, PF_EffectWorld *record) {
    if (record == nullptr || width < 0 || height < 0) return PF_Err_BAD_CALLBACK_PARAM;
    // Multiplied in 64 bits, since two A_long sides can overflow 32. 16384 x 16384 is exactly the
    // limit and passes.
    if (static_cast<long long>(width) * height > kMaxPixels) return PF_Err_OUT_OF_MEMORY;
    const bool deep = (flags & PF_NewWorldFlag_DEEP_PIXELS) != 0;
    std::unique_ptr<World> world(new World(width, height, deep));
    // Seeded from the size, so equal sizes get equal patterns; 10 x 4 uses seed 314. This runs
    // before the lock is taken, so other threads need not wait for it.
    if ((flags & PF_NewWorldFlag_CLEAR_PIXELS) == 0 && worldChecks()) world->fillPattern(static_cast<unsigned>(width) * 31u + static_cast<unsigned>(height));
    // Must precede the copy into record, or the caller's record would carry no token.
    world->layer().reserved0 = world.get();
    *record = world->layer();
    std::lock_guard<std::mutex> lock(mutex_);
    const World *token = world.get();
    live_[token] = std::move(world);
    ++made_;
    return PF_Err_NONE;
}

PF_Err WorldTracker::dispose(PF_EffectWorld *record) {
    if (record == nullptr) return PF_Err_BAD_CALLBACK_PARAM;
    // Declared outside the locked block so that the World is destroyed after the mutex is
    // released.
    std::unique_ptr<World> world;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = live_.find(tokenOf(*record));
        if (it == live_.end()) return PF_Err_BAD_CALLBACK_PARAM;
        world = std::move(it->second);
        live_.erase(it);
        ++disposed_;
        if (!world->guardsIntact()) ++damaged_;
    }
    record->data = nullptr;
    // A second dispose of this record then looks up null, which is no key in the map, and is
    // refused.
    record->reserved0 = nullptr;
    return PF_Err_NONE;
}

bool WorldTracker::owns(const PF_EffectWorld &record) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = live_.find(tokenOf(record));
    return it != live_.end() && it->second->layer().data == record.data;
}

long WorldTracker::made() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return made_;
}

long WorldTracker::disposed() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return disposed_;
}

long WorldTracker::live() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<long>(live_.size());
}

long WorldTracker::damaged() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return damaged_;
}

}  // namespace headless

// A small shelf of big vectors that renders hand back when a frame is done and take again for the
// next one. A frame needs a few buffers of tens of megabytes (the mask field's rasters, the frost
// backdrop and its blur scratch, the falloff buffer); asking the system for them afresh every frame
// costs a page fault and a page of zeros for every 4 KiB, all on the thread that allocates. A
// vector from the shelf is already mapped, and its contents are not cleared: every user writes each
// element it reads (raster_vector.h: nor is a new one).
//
// The shelf is bounded: vectors under 1 MiB are not kept, at most 4 vectors of each element type
// and 256 MiB in all wait on it, and a vector that does not fit is freed as usual. Several renders
// may take and give back at once (each vector taken belongs to one caller until given back). What
// the shelf holds is freed when the module is unloaded; a vector given back after that is freed.
#pragma once

#include <cstddef>
#include <mutex>
#include <utility>
#include <vector>

#include "effect/memory/raster_vector.h"
#include "effect/variant/code_paths.h"

VELLORA_NAMESPACE_BEGIN

constexpr std::size_t kScratchMinBytes = std::size_t{1} << 20;
constexpr std::size_t kScratchMaxBytes = std::size_t{256} << 20;
constexpr std::size_t kScratchMaxPerType = 4;

// What the shelves of all element types share: one lock and the byte count against the bound.
std::mutex &scratchLock();
// Under the lock: reserves room for `bytes` more on the shelves if the bound allows.
bool scratchReserve(std::size_t bytes);
// Under the lock: `bytes` left the shelves.
void scratchRelease(std::size_t bytes);

template <typename T>
class ScratchShelf {
public:
    ~ScratchShelf() {
        std::lock_guard<std::mutex> lock(scratchLock());
        for (RasterVector<T> &v : held_) scratchRelease(v.capacity() * sizeof(T));
        held_.clear();
        closed() = true;
    }

    static ScratchShelf &instance() {
        static ScratchShelf shelf;
        return shelf;
    }

    // Plain storage, so that it can still be read once the shelf is gone.
    static bool &closed() {
        static bool gone = false;
        return gone;
    }

    // The held vector of least capacity that holds count elements, or an empty one.
    RasterVector<T> take(std::size_t count) {
        std::lock_guard<std::mutex> lock(scratchLock());
        if (closed()) return {};
        std::size_t best = held_.size();
        for (std::size_t i = 0; i < held_.size(); ++i) {
            if (held_[i].capacity() < count) continue;
            if (best == held_.size() || held_[i].capacity() < held_[best].capacity()) best = i;
        }
        if (best == held_.size()) return {};
        RasterVector<T> v = std::move(held_[best]);
        held_.erase(held_.begin() + static_cast<std::ptrdiff_t>(best));
        scratchRelease(v.capacity() * sizeof(T));
        return v;
    }

    // Keeps v if the bound allows; otherwise v is freed when the caller's copy goes.
    void keep(RasterVector<T> &v) {
        const std::size_t bytes = v.capacity() * sizeof(T);
        std::lock_guard<std::mutex> lock(scratchLock());
        if (closed() || held_.size() >= kScratchMaxPerType || !scratchReserve(bytes)) return;
        held_.push_back(std::move(v));
    }

private:
    ScratchShelf() { held_.reserve(kScratchMaxPerType); }

    std::vector<RasterVector<T>> held_;
};

// A vector of count elements. Its values are whatever a previous frame left, or unset when it is
// new: the caller writes every element before it reads it.
template <typename T>
RasterVector<T> takeScratchVector(std::size_t count) {
    RasterVector<T> v;
    if (count * sizeof(T) >= kScratchMinBytes && !ScratchShelf<T>::closed())
        v = ScratchShelf<T>::instance().take(count);
    v.resize(count);  // writes nothing
    return v;
}

// Sizes v to count elements for reuse: as it is when it has the room, else from the shelf.
template <typename T>
void resizeScratchVector(RasterVector<T> &v, std::size_t count) {
    if (v.capacity() >= count) {
        v.resize(count);
        return;
    }
    RasterVector<T> taken = takeScratchVector<T>(count);
    v.swap(taken);
}

// Puts v on the shelf when it is big enough and there is room; v is left empty either way. Never
// throws (it runs where a frame's buffers are let go, destructors among them): should the shelf
// itself fail to come into being, the vector is simply freed.
template <typename T>
void giveBackScratchVector(RasterVector<T> &v) noexcept {
    RasterVector<T> handed = std::move(v);
    v.clear();
    if (handed.capacity() * sizeof(T) < kScratchMinBytes || ScratchShelf<T>::closed()) return;
    try {
        ScratchShelf<T>::instance().keep(handed);
    } catch (...) {
    }
}

VELLORA_NAMESPACE_END

VELLORA_NAMESPACE_BEGIN

// Gives a frame's buffer back to the shelf however the frame ends (a failure or a stopped render
// included), so that the next frame finds the shelf as a finished frame leaves it.
template <typename T>
struct ScratchVectorReturn {
    RasterVector<T> &vector;
    ~ScratchVectorReturn() { giveBackScratchVector(vector); }
};

VELLORA_NAMESPACE_END

/*
 * Keeps the account of outlines lent out. checkOut() puts a new heap outline into the set out_,
 * checkIn() takes it out and frees it, and the destructor frees what is left. The mutex covers the
 * set and the counters, not the masks themselves.
 */
#include "headless/layer_masks.h"

namespace headless {

LayerMasks::~LayerMasks() {
    // Outlines a module never checked in die with the masks.
    for (PF_PathOutlinePtr outline : out_) delete outline;
}

const LayerMask *LayerMasks::find(PF_PathID id) const {
    // Ids start at 1: with three masks, id 3 gives masks[2] and id 4 gives null.
    if (id == 0 || id > masks.size()) return nullptr;
    return &masks[id - 1];
}

PF_PathOutlinePtr LayerMasks::checkOut(const LayerMask &mask, long whatTime, unsigned long timeScale) const {
    PF_PathOutlinePtr outline = new _PF_PathOutline{mask.shape.outlineAt(whatTime, timeScale), mask.quirks};
    std::lock_guard<std::mutex> lock(mutex_);
    try {
        // insert can throw when memory runs out, and until it succeeds nothing else owns the
        // outline.
        out_.insert(outline);
    } catch (...) {
        delete outline;
        throw;
    }
    ++checkouts_;
    return outline;
}

bool LayerMasks::checkIn(PF_PathOutlinePtr outline) const {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Erasing decides who frees: of two checkins of one outline, just the first finds it and
        // deletes it.
        if (out_.erase(outline) == 0) {
            ++rejected_;
            return false;
        }
        ++checkins_;
    }
    delete outline;
    return true;
}

bool LayerMasks::isOut(PF_PathOutlinePtr outline) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return out_.count(outline) != 0;
}

long LayerMasks::checkouts() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return checkouts_;
}

long LayerMasks::checkins() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return checkins_;
}

long LayerMasks::rejectedCheckins() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return rejected_;
}

long LayerMasks::outstanding() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<long>(out_.size());
}

}  // namespace headless

/*
 * Holds one matte copy under a mutex; a keep() made while keeping is on replaces it.
 */
#include "headless/matte_keeper.h"

#include <utility>

namespace headless {

void MatteKeeper::setKeeping(bool keep) {
    std::lock_guard<std::mutex> lock(mutex_);
    keeping_ = keep;
}

void MatteKeeper::keep(const PF_EffectWorld &matte) {
    {
        // The lock is dropped while the pixels are copied, so other renders need not wait; the
        // last copy to finish stays.
        std::lock_guard<std::mutex> lock(mutex_);
        if (!keeping_) return;
    }
    MatteCopy copy = copyMatteAlpha(matte);
    std::lock_guard<std::mutex> lock(mutex_);
    last_ = std::move(copy);
    hasMatte_ = true;
}

bool MatteKeeper::last(MatteCopy *matte) const {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!hasMatte_) return false;
    *matte = last_;
    return true;
}

}  // namespace headless

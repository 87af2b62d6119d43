#include "effect/parallel/loop_interrupt.h"

#include <algorithm>

VELLORA_NAMESPACE_BEGIN

namespace {

// Pixels of work between two questions: a few hundred per frame of a large layer, a fraction of a
// millisecond of blur and a few milliseconds of glass on one core.
constexpr long kCheckWork = 131072;

}  // namespace

void VelloraInterrupt::check(double done) {
    PF_Err err = PF_Err_NONE;
    if (progress_ != nullptr) {
        const double at = spanFrom_ + (spanTo_ - spanFrom_) * (done < 0 ? 0 : (done > 1 ? 1 : done));
        // Several loops may share a stage's span; the report never goes back.
        reported_ = std::max(reported_, static_cast<A_long>(at));
        err = progress_(ref_, reported_, kProgressTotal);
    } else if (abort_ != nullptr) {
        err = abort_(ref_);
    }
    if (err == PF_Err_NONE) return;
    stopped_.store(true, std::memory_order_relaxed);
    throw static_cast<A_long>(err);
}

VelloraInterrupt *&velloraRenderInterrupt() {
    static thread_local VelloraInterrupt *current = nullptr;
    return current;
}

void velloraCheckInterrupt(A_long spanFrom, A_long spanTo) {
    VelloraInterrupt *interrupt = velloraRenderInterrupt();
    if (interrupt == nullptr) return;
    interrupt->span(spanFrom, spanTo);
    interrupt->check(0);
}

void velloraCheckInterruptStep(double from, double to) {
    VelloraInterrupt *interrupt = velloraRenderInterrupt();
    if (interrupt == nullptr) return;
    interrupt->step(from, to);
    interrupt->check(0);
}

long velloraCheckBand(long cost) {
    const long perIndex = cost < 1 ? 1 : cost;
    return perIndex >= kCheckWork ? 1 : kCheckWork / perIndex;
}

VELLORA_NAMESPACE_END

// A render's way to stop when the host asks. The host is asked only on the thread that runs the
// render command (the host's callbacks are not for pool threads): between the frame's stages and
// between bands of rows of the chunks that thread runs itself. When the host says stop, that thread
// raises the stop flag, which the pool threads look at between the indices of their chunks, and
// throws the host's code; the loops rethrow it after their join and the entry returns it as it is.
//
// Progress goes to the host in thousandths of the frame: each stage names the span of the frame it
// stands for, and a loop's position inside its range places the report within that span.
#pragma once

#include <atomic>

#include "hostapi/host.h"
#include "effect/variant/code_paths.h"

VELLORA_NAMESPACE_BEGIN

class VelloraInterrupt {
public:
    static constexpr A_long kProgressTotal = 1000;

    // Null slots are never called; with both null there is nothing to ask.
    VelloraInterrupt(PF_ProgPtr ref, PF_Err (*abort)(PF_ProgPtr), PF_Err (*progress)(PF_ProgPtr, A_long, A_long))
        : ref_(ref), abort_(abort), progress_(progress) {}
    VelloraInterrupt(const VelloraInterrupt &) = delete;
    VelloraInterrupt &operator=(const VelloraInterrupt &) = delete;

    // Asks the host, reporting `done` (0 to 1) of the current span. A stop raises the flag and
    // throws the host's code.
    void check(double done);
    // The part of the frame the stage that follows stands for, in thousandths.
    void span(A_long from, A_long to) {
        stageFrom_ = spanFrom_ = from;
        stageTo_ = spanTo_ = to;
    }
    // A step of that stage: the part (fractions from and to) of the stage's span it stands for.
    void step(double from, double to) {
        spanFrom_ = stageFrom_ + (stageTo_ - stageFrom_) * from;
        spanTo_ = stageFrom_ + (stageTo_ - stageFrom_) * to;
    }
    bool stopped() const { return stopped_.load(std::memory_order_relaxed); }

private:
    PF_ProgPtr ref_;
    PF_Err (*abort_)(PF_ProgPtr);
    PF_Err (*progress_)(PF_ProgPtr, A_long, A_long);
    A_long stageFrom_ = 0, stageTo_ = 0;
    double spanFrom_ = 0, spanTo_ = 0;
    A_long reported_ = 0;
    std::atomic<bool> stopped_{false};
};

// The interrupt of the render the calling thread runs; null on pool threads and outside a render.
VelloraInterrupt *&velloraRenderInterrupt();

// Installs an interrupt on the render command's thread for the span of the command.
class VelloraInterruptScope {
public:
    explicit VelloraInterruptScope(VelloraInterrupt *interrupt) : saved_(velloraRenderInterrupt()) {
        velloraRenderInterrupt() = interrupt;
    }
    ~VelloraInterruptScope() { velloraRenderInterrupt() = saved_; }
    VelloraInterruptScope(const VelloraInterruptScope &) = delete;
    VelloraInterruptScope &operator=(const VelloraInterruptScope &) = delete;

private:
    VelloraInterrupt *saved_;
};

// Between stages: asks the host when this thread runs a render that can be stopped, and names the
// part of the frame the next stage stands for.
void velloraCheckInterrupt(A_long spanFrom, A_long spanTo);

// The same between the steps of a stage (fractions of the stage's span).
void velloraCheckInterruptStep(double from, double to);

// Indices a loop runs between two questions to the host: about a band of rows of a frame.
long velloraCheckBand(long cost);

VELLORA_NAMESPACE_END

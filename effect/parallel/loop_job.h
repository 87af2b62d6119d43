// One dispatch of a parallel loop: the range, the body and one exception slot per task. It lives on
// the calling thread's stack; back ends only decide where `run` is called for each task.
#pragma once

#include <cstddef>
#include <atomic>
#include <cstdint>
#include <exception>

#include "effect/parallel/loop_interrupt.h"
#include "effect/parallel/loop_plan.h"
#include "effect/parallel/loop_state.h"

VELLORA_NAMESPACE_BEGIN

// Runs body(i) for i in [first, last) for a render that can be stopped: on the render's own thread
// the host is asked before every band of indices; on any thread the indices left are skipped once
// the stop flag is up (the render's thread then throws the host's code).
template <class Body>
void velloraRunWatched(long first, long last, const Body &body, VelloraInterrupt &interrupt, long band) {
    const bool asks = velloraRenderInterrupt() == &interrupt;
    long untilCheck = 0;
    for (long i = first; i < last; ++i) {
        if (interrupt.stopped()) return;
        if (asks && untilCheck-- == 0) {
            interrupt.check(static_cast<double>(i - first) / static_cast<double>(last - first));
            untilCheck = band - 1;
        }
        body(i);
    }
}

template <class Body>
struct VelloraLoopJob {
    long begin;
    long count;
    uint32_t chunks;
    const Body *body;
    std::exception_ptr errors[kVelloraMaxTasks];
    VelloraInterrupt *interrupt = nullptr;  // null: the render cannot be stopped
    long band = 1;                          // indices between two questions to the host
    std::atomic<long> taken{0};             // a render that can be stopped: indices handed out

    // Runs chunk t with the inside flag set; the first exception of the chunk ends the chunk and
    // waits in the task's slot until every task has finished.
    void runChunk(unsigned t) noexcept {
        const bool saved = velloraInsideWorker();
        velloraInsideWorker() = true;
        try {
            if (interrupt == nullptr) {
                const long first = velloraChunkStart(begin, count, chunks, t);
                const long last = velloraChunkStart(begin, count, chunks, t + 1);
                for (long i = first; i < last; ++i) (*body)(i);
            } else {
                runBands();
            }
        } catch (...) {
            errors[t] = std::current_exception();
        }
        velloraInsideWorker() = saved;
    }

    // A render that can be stopped: every task takes a band of indices at a time until none is
    // left, so the render's thread, asking before each band it takes, never works or waits for
    // much longer than a band between two questions, and one dispatch serves the whole range.
    void runBands() {
        const bool asks = velloraRenderInterrupt() == interrupt;
        for (long first = taken.fetch_add(band); first < count; first = taken.fetch_add(band)) {
            if (asks) interrupt->check(static_cast<double>(first) / static_cast<double>(count));
            const long last = count - first < band ? count : first + band;
            for (long i = first; i < last; ++i) {
                if (interrupt->stopped()) return;
                (*body)(begin + i);
            }
        }
    }

    static void run(void *job, size_t t) {
        static_cast<VelloraLoopJob *>(job)->runChunk(static_cast<unsigned>(t));
    }

    // The exception of the lowest-numbered task that has one; later ones are dropped.
    void rethrowFirstError() const {
        for (uint32_t t = 0; t < chunks; ++t) {
            if (errors[t]) std::rethrow_exception(errors[t]);
        }
    }
};

VELLORA_NAMESPACE_END

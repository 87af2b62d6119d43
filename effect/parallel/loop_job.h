// One dispatch of a parallel loop: the range, the body and one exception slot per task. It lives on
// the calling thread's stack; back ends only decide where `run` is called for each task.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>

#include "effect/parallel/loop_plan.h"
#include "effect/parallel/loop_state.h"

VELLORA_NAMESPACE_BEGIN

template <class Body>
struct VelloraLoopJob {
    long begin;
    long count;
    uint32_t chunks;
    const Body *body;
    std::exception_ptr errors[kVelloraMaxTasks];

    // Runs chunk t with the inside flag set; the first exception of the chunk ends the chunk and
    // waits in the task's slot until every task has finished.
    void runChunk(unsigned t) noexcept {
        const long first = velloraChunkStart(begin, count, chunks, t);
        const long last = velloraChunkStart(begin, count, chunks, t + 1);
        const bool saved = velloraInsideWorker();
        velloraInsideWorker() = true;
        try {
            for (long i = first; i < last; ++i) (*body)(i);
        } catch (...) {
            errors[t] = std::current_exception();
        }
        velloraInsideWorker() = saved;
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

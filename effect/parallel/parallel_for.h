// velloraParallelFor: calls body(i) once for every i in [begin, end) and returns when all calls are
// done. Small ranges, a single processor, a call from inside another loop's task and a pool already
// booked by other loops all run the range on the calling thread. Otherwise the range is cut into
// contiguous chunks, one per task, and the back end runs them (the caller takes part); the first
// exception of the lowest-numbered task is rethrown after every task has ended. A render that can be
// stopped (loop_interrupt.h) is asked between bands of indices and stops its tasks early.
//
// cost is the work one index stands for (pixels), grain the work that justifies one task.
#pragma once

#include <thread>

#include "effect/parallel/loop_job.h"
#include "effect/parallel/loop_plan.h"
#include "effect/parallel/loop_state.h"

#if defined(VELLORA_BACKEND_DISPATCH)
#include "effect/parallel/dispatch_standin.h"
#elif defined(VELLORA_BACKEND_THREAD_POOL)
#include "effect/parallel/thread_pool.h"
#elif defined(VELLORA_BACKEND_WINDOWS_POOL)
#include "effect/parallel/windows_pool.h"
#else
#error "no parallel back end selected"
#endif

VELLORA_NAMESPACE_BEGIN

template <class Job>
void velloraDispatch(Job &job) {
#if defined(VELLORA_BACKEND_DISPATCH)
    dispatch_apply_f(job.chunks, nullptr, &job, &Job::run);
#elif defined(VELLORA_BACKEND_WINDOWS_POOL)
    velloraWindowsDispatch(job, velloraPoolCalls());
#else
    velloraPoolRun(job.chunks, &job, &Job::run);
#endif
}

template <class Body>
void velloraParallelFor(long begin, long end, long cost, long grain, const Body &body) {
    if (end <= begin) return;
    static const unsigned hardware = std::thread::hardware_concurrency();
    const unsigned cap = velloraTaskCap(hardware);
    const long count = end - begin;
    unsigned tasks = velloraTasksByWork(count, cost, grain, cap);
    tasks = (tasks < 2 || velloraInsideWorker()) ? 0
                                               : velloraReserveTasks(velloraBusyWorkers(), cap, tasks);
    VelloraInterrupt *interrupt = velloraRenderInterrupt();
    const long band = velloraCheckBand(cost);
    if (tasks < 2) {
        if (interrupt != nullptr) return velloraRunWatched(begin, end, body, *interrupt, band);
        for (long i = begin; i < end; ++i) body(i);
        return;
    }
    VelloraLoopJob<Body> job{begin, count, tasks, &body, {}, interrupt, band};
    velloraDispatch(job);
    velloraBusyWorkers().fetch_sub(tasks);
    job.rethrowFirstError();
}

VELLORA_NAMESPACE_END

// The Windows back end of the parallel loop: chunks 1 .. chunks-1 of a job go to work objects of
// the process's default thread pool, the calling thread runs chunk 0 itself and then waits for the
// others. Everything a dispatch needs lives on the caller's stack; nothing is allocated.
#pragma once

#include "effect/parallel/loop_plan.h"
#include "effect/parallel/windows_pool_calls.h"

VELLORA_NAMESPACE_BEGIN

// The context of one work object: which job, and which of its chunks.
struct VelloraTaskRef {
    void *job;
    unsigned task;
};

template <class Job>
void VELLORA_POOL_CALLBACK velloraRunTaskWork(_TP_CALLBACK_INSTANCE *, void *context, _TP_WORK *) {
    const VelloraTaskRef &ref = *static_cast<const VelloraTaskRef *>(context);
    static_cast<Job *>(ref.job)->runChunk(ref.task);
}

// Runs every chunk of the job once and returns when all have finished and every work object is
// closed. A chunk whose work object cannot be created runs on the calling thread at once, so a
// pool that refuses work slows the loop down but never loses a chunk. Chunks catch their own
// exceptions, so nothing is thrown through the pool.
template <class Job>
void velloraWindowsDispatch(Job &job, const VelloraPoolCalls &calls) {
    VelloraTaskRef contexts[kVelloraMaxTasks] = {};
    _TP_WORK *works[kVelloraMaxTasks] = {};
    for (unsigned t = 1; t < job.chunks; ++t) {
        contexts[t] = VelloraTaskRef{&job, t};
        works[t] = calls.createWork(&velloraRunTaskWork<Job>, &contexts[t]);
        if (works[t] != nullptr) {
            calls.submitWork(works[t]);
        } else {
            job.runChunk(t);
        }
    }
    job.runChunk(0);
    for (unsigned t = 1; t < job.chunks; ++t) {
        if (works[t] == nullptr) continue;
        calls.waitForWork(works[t]);
        calls.closeWork(works[t]);
    }
}

VELLORA_NAMESPACE_END

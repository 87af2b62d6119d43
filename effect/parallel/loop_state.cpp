/*
 * Function-local statics hold one counter shared by all threads and one flag per thread.
 */
#include "effect/parallel/loop_state.h"

VELLORA_NAMESPACE_BEGIN

std::atomic<uint32_t> &velloraBusyWorkers() {
    static std::atomic<uint32_t> busy{0};
    return busy;
}

bool &velloraInsideWorker() {
    static thread_local bool inside = false;
    return inside;
}

VELLORA_NAMESPACE_END

#include "effect/parallel/dispatch_standin.h"

#if !defined(__APPLE__)
#include "effect/parallel/thread_pool.h"

VELLORA_NAMESPACE_BEGIN

void dispatch_apply_f(size_t iterations, dispatch_queue_t, void *context,
                      void (*work)(void *, size_t)) {
    velloraPoolRun(iterations, context, work);
}

VELLORA_NAMESPACE_END
#endif

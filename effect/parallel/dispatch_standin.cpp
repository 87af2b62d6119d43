#include "effect/parallel/dispatch_standin.h"

#if !defined(__APPLE__)
#include "effect/parallel/thread_pool.h"

VELLORA_NAMESPACE_BEGIN

void dispatch_apply_f(size_t iterations, dispatch_queue_t, void *context,
                      void (*work)(void *, size_t)) {
#if defined(_WIN32)
    // This module is built for Windows only to be tested under Wine, where the portable pool's
    // threads have been seen to stop answering inside the stand-in (cause not yet found): there the
    // tasks run in order on the caller, which draws the same rows.
    for (size_t t = 0; t < iterations; ++t) work(context, t);
#else
    velloraPoolRun(iterations, context, work);
#endif
}

VELLORA_NAMESPACE_END
#endif

// A stand-in for libdispatch's dispatch_apply_f where the system has none (Linux), so that the macOS
// back end of the parallel loop runs and is tested here. It has the system call's contract: work
// runs once for every iteration, possibly on the calling thread, and the call returns after all.
#pragma once

#include <cstddef>

#if defined(__APPLE__)
#include <dispatch/dispatch.h>
#else
#include "effect/variant/code_paths.h"

VELLORA_NAMESPACE_BEGIN

typedef void *dispatch_queue_t;

void dispatch_apply_f(size_t iterations, dispatch_queue_t queue, void *context,
                      void (*work)(void *, size_t));

VELLORA_NAMESPACE_END
#endif

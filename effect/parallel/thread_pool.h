// A small persistent pool of std::threads for platforms without a system pool (Linux). Threads are
// started on first use and joined when the module is unloaded.
#pragma once

#include <cstddef>

#include "effect/variant/code_paths.h"

VELLORA_NAMESPACE_BEGIN

// Calls work(context, t) once for every t in [0, tasks): task 0 on the calling thread, the others on
// pool threads. Returns when every call has returned. work must not throw. Allocates nothing.
void velloraPoolRun(size_t tasks, void *context, void (*work)(void *, size_t));

VELLORA_NAMESPACE_END

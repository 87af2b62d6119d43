// The two pieces of state every parallel loop of the module shares: how many tasks running loops
// have reserved, and whether the current thread is running a chunk (so that a loop started inside a
// task runs on that thread alone instead of waiting for the pool it is part of).
#pragma once

#include <atomic>
#include <cstdint>

#include "effect/variant/code_paths.h"

VELLORA_NAMESPACE_BEGIN

std::atomic<uint32_t> &velloraBusyWorkers();

// The calling thread's own flag. Reached through a function so that every access to the
// thread-local itself stays in one translation unit of the effect.
bool &velloraInsideWorker();

VELLORA_NAMESPACE_END

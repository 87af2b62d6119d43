// The address space the render's threads take for their stacks. Under an address-space limit
// (ulimit -v) a thread's whole stack counts from the moment the thread starts, touched or not: 8 MiB
// each where ulimit -s is 8192, so that on a machine of many processors the threads alone can take
// more of such a limit than a frame's buffers. Memory the system hands out (MemAvailable, a cgroup's
// limit) counts only the pages a thread touches, and there stacks are left out.
#pragma once

namespace vellora_render {

struct ThreadStacks {
    unsigned long long bytesEach = 0;  // one thread's stack and its guard
    unsigned sharedThreads = 0;        // threads that serve every frame: the effect's, the writers' helpers
};

// Threads a frame in flight brings: the one that renders it and the one that writes it.
constexpr unsigned kThreadsPerFrame = 2;

// This process's: new threads' stack size as the thread library sets it, and for the shared threads
// the effect's pool (a thread fewer than the processors) and the PNG writers' helpers (as many).
ThreadStacks renderThreadStacks();

}  // namespace vellora_render

/*
 * Pure arithmetic sizes a loop and places its chunks, and one lock-free step claims tasks on a
 * counter the caller passes in. The work estimate, limited by the cap, is the request; the
 * reservation trims it to what is free, and the granted number becomes the chunk count. The caller
 * must later subtract exactly that number from the counter.
 */
#include "effect/parallel/loop_plan.h"

#include <algorithm>
#include <limits>

VELLORA_NAMESPACE_BEGIN

unsigned velloraTaskCap(unsigned hardware) {
    if (hardware == 0) return 4;
    return std::min(hardware, kVelloraMaxTasks);
}

unsigned velloraTasksByWork(long count, long cost, long grain, unsigned cap) {
    const int64_t n = count;
    const int64_t perIndex = std::max<int64_t>(cost, 1);
    const int64_t g = std::max<int64_t>(grain, 1);
    // Work saturates instead of overflowing; a range that large wants every task anyway.
    const int64_t maxWork = std::numeric_limits<int64_t>::max();
    const int64_t work = n > maxWork / perIndex ? maxWork : n * perIndex;
    int64_t chunks = work / g + (work % g != 0 ? 1 : 0);
    // With count 10, cost 100 and grain 300, work 1000 rounds up to 4 chunks.
    chunks = std::max<int64_t>(std::min<int64_t>(chunks, n), 1);
    return static_cast<unsigned>(std::min<int64_t>(chunks, cap));
}

unsigned velloraTasksAvailable(unsigned wanted, unsigned cap, unsigned busy) {
    const unsigned available = busy < cap ? cap - busy : 0;
    const unsigned tasks = std::min(wanted, available);
    return tasks < 2 ? 0 : tasks;
}

unsigned velloraReserveTasks(std::atomic<uint32_t> &busy, unsigned cap, unsigned wanted) {
    uint32_t seen = busy.load();
    for (;;) {
        const unsigned tasks = velloraTasksAvailable(wanted, cap, seen);
        if (tasks == 0) return 0;
        // A failed exchange reloads seen, so the grant is recomputed and the total cannot pass
        // cap.
        if (busy.compare_exchange_weak(seen, seen + tasks)) return tasks;
    }
}

long velloraChunkStart(long begin, long count, unsigned chunks, unsigned t) {
    // floor(t * count / chunks) without forming t * count, which could overflow.
    const long q = count / chunks;
    const long r = count % chunks;
    // 10 indices in 4 chunks start at offsets 0, 2, 5 and 7; t = 4 gives 10, the end.
    return begin + q * static_cast<long>(t) + (r * static_cast<long>(t)) / chunks;
}

VELLORA_NAMESPACE_END

/*
 * On Windows, one mutable table starts out with the system's thread-pool calls and is handed out
 * by value, so a running dispatch keeps the set it copied.
 */
#include "effect/parallel/windows_pool_calls.h"

#if defined(_WIN32)
#include <type_traits>

#include <windows.h>

VELLORA_NAMESPACE_BEGIN

static_assert(std::is_same<VelloraWorkCallback, PTP_WORK_CALLBACK>::value,
              "the callback type is the system's");

namespace {

_TP_WORK *createWork(VelloraWorkCallback callback, void *context) {
    return CreateThreadpoolWork(callback, context, nullptr);
}

// FALSE lets a pending callback still run; cancelling it would lose its chunk.
void waitForWork(_TP_WORK *work) { WaitForThreadpoolWorkCallbacks(work, FALSE); }

VelloraPoolCalls &table() {
    static VelloraPoolCalls calls{&createWork, &SubmitThreadpoolWork, &waitForWork, &CloseThreadpoolWork};
    return calls;
}

}  // namespace

VelloraPoolCalls velloraPoolCalls() { return table(); }

VelloraPoolCalls velloraReplacePoolCalls(const VelloraPoolCalls &calls) {
    const VelloraPoolCalls previous = table();
    // A plain assignment without a lock, so no other thread may be reading the table.
    table() = calls;
    return previous;
}

VELLORA_NAMESPACE_END
#endif

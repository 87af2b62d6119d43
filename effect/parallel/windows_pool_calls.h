// The four Windows thread-pool calls of the parallel loop's Windows back end, reached through a
// table so that a test can stand in for them: make the n-th creation fail, count waits and closes,
// or, on a system without the Windows pool, run the back end's steps on a pool of its own.
#pragma once

#include "effect/variant/code_paths.h"

// The system's opaque thread-pool types, declared as its own headers declare them, so that the
// loop's headers need not include <windows.h>.
struct _TP_WORK;
struct _TP_CALLBACK_INSTANCE;

#if defined(_WIN32)
#define VELLORA_POOL_CALLBACK __stdcall
#else
#define VELLORA_POOL_CALLBACK
#endif

VELLORA_NAMESPACE_BEGIN

// The work callback's signature, the system's PTP_WORK_CALLBACK.
typedef void(VELLORA_POOL_CALLBACK *VelloraWorkCallback)(_TP_CALLBACK_INSTANCE *instance, void *context,
                                                         _TP_WORK *work);

struct VelloraPoolCalls {
    // CreateThreadpoolWork(callback, context, no environment): a work object of the process's
    // default pool, or null on failure.
    _TP_WORK *(*createWork)(VelloraWorkCallback callback, void *context);
    // SubmitThreadpoolWork: the callback runs once on a pool thread.
    void (*submitWork)(_TP_WORK *work);
    // WaitForThreadpoolWorkCallbacks(work, FALSE): returns when the submitted callback has
    // finished; nothing is cancelled.
    void (*waitForWork)(_TP_WORK *work);
    // CloseThreadpoolWork.
    void (*closeWork)(_TP_WORK *work);
};

#if defined(_WIN32)
// The table the loop uses: the system's calls unless a test has put others in their place.
VelloraPoolCalls velloraPoolCalls();

// Puts `calls` in place for every later loop and returns the table they replace. Only while no
// loop is running.
VelloraPoolCalls velloraReplacePoolCalls(const VelloraPoolCalls &calls);
#endif

VELLORA_NAMESPACE_END

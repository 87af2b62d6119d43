#include "renderer/imagefiles/windows/console_stop.h"

#include <windows.h>

namespace vellora_render {

namespace {

void (*beforeEnd)() = nullptr;

// The process ends here with the status the system's own handler gives a Ctrl-C
// (STATUS_CONTROL_C_EXIT), not through that handler, which Wine ends with status 0: a stopped
// render must not look like a finished one. Terminated, not exited: the frames' threads stay where
// they are, and nothing is torn down under them.
BOOL WINAPI onConsoleEvent(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT) return FALSE;
    if (beforeEnd != nullptr) beforeEnd();
    TerminateProcess(GetCurrentProcess(), static_cast<UINT>(STATUS_CONTROL_C_EXIT));
    return TRUE;
}

}  // namespace

void installConsoleStop(void (*first)()) {
    beforeEnd = first;
    SetConsoleCtrlHandler(onConsoleEvent, TRUE);
}

}  // namespace vellora_render

#include "renderer/imagefiles/windows/console_stop.h"

#include <windows.h>

namespace vellora_render {

namespace {

void (*beforeEnd)() = nullptr;

BOOL WINAPI onConsoleEvent(DWORD event) {
    if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT || event == CTRL_CLOSE_EVENT) {
        if (beforeEnd != nullptr) beforeEnd();
    }
    return FALSE;  // not handled: the next handler, the system's, ends the process
}

}  // namespace

void installConsoleStop(void (*first)()) {
    beforeEnd = first;
    SetConsoleCtrlHandler(onConsoleEvent, TRUE);
}

}  // namespace vellora_render

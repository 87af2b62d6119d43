// Ctrl-C, Ctrl-Break and the console's closing on Windows: the frames being rendered are asked to
// stop first, then the process ends with the status a Ctrl-C gives (STATUS_CONTROL_C_EXIT).
// (The Linux build does the same through its signal thread; see linux/interrupt_cleanup.h.)
#pragma once

namespace vellora_render {

// Installs the console handler; first runs on the handler's thread before the process ends.
void installConsoleStop(void (*first)());

}  // namespace vellora_render

// Temporary output files removed when the process is interrupted (SIGINT, SIGTERM, SIGHUP), so that
// stopping a render midway, by Ctrl-C or a timeout, leaves no partial file behind. The signal then
// takes its default course: the process ends as it would have without the cleanup.
//
// A kill that cannot be caught (SIGKILL) leaves the temporary files; they carry ".vellora-tmp" in
// their names and never the destination's own name.
#pragma once

#include <string>

namespace vellora_render {

// Registers path for removal on interrupt and returns its slot, or -1 when it cannot be held (every
// slot taken, or the path too long); the file is then only removed by its owner. The first call
// installs the signal handlers, leaving alone a signal the process was told to ignore.
int registerTemporaryFile(const std::string &path);
// Forgets the slot (a no-op for -1); call it once the file was renamed or removed.
void unregisterTemporaryFile(int slot);

}  // namespace vellora_render

// Temporary output files removed when the process is interrupted (SIGINT, SIGTERM, SIGHUP), so that
// stopping a render midway, by Ctrl-C or a timeout, leaves no partial file behind. The signal then
// takes its default course: the process ends as it would have without the cleanup. Before that, the
// frames being rendered are asked to stop (setBeforeCleanup), so none runs on to its end.
//
// The signals are taken by a thread of their own (sigwait), not by a handler that interrupts
// whichever thread they land on: the cleanup then holds the same lock as the creation of a
// temporary file, so that no file can appear between the cleanup's sweep and the end of the process.
//
// A kill that cannot be caught (SIGKILL) leaves the temporary files; they carry ".vellora-tmp" in
// their names and never the destination's own name.
#pragma once

#include <functional>
#include <string>

namespace vellora_render {

// Blocks the three signals in the calling thread, and so in every thread it starts afterwards, and
// starts the thread that waits for them. Call it first in main, before any other thread exists. A
// signal the process was told to ignore is left alone. Without this call temporary files are still
// registered, but nothing removes them on a signal.
void installInterruptCleanup();

// Runs create(), which makes the file at path and returns a descriptor or -1 (with errno set), and
// registers path for removal when it succeeds, all while no cleanup can run. Returns what create
// returned; *slot is the registration (or -1 when every slot is taken: the file is then only removed
// by its owner). Once a cleanup has begun this waits until the process ends.
int createRegisteredFile(const std::string &path, const std::function<int()> &create, int *slot);

// What the signal's thread does first, before it removes the files: ends the frames underway.
void setBeforeCleanup(void (*first)());

// Forgets the slot (a no-op for -1); call it once the file was renamed or removed.
void unregisterTemporaryFile(int slot);

}  // namespace vellora_render

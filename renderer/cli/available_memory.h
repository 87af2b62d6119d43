// How much memory the process can take without being stopped or swapping: the least of the system's
// MemAvailable, the room its cgroup's limit leaves (cgroup_memory.h) and the room its address-space
// limit leaves (ulimit -v), the address space net of the threads' stacks (thread_stacks.h).
#pragma once

#include <optional>
#include <string>

#include "renderer/cli/thread_stacks.h"

namespace vellora_render {

struct MemoryRoom {
    unsigned long long bytes = 0;
    std::string limitedBy;  // which of the three it is, for messages
    // What each thread a frame brings takes from the room: its stack, under an address-space limit
    // only (the shared threads' stacks are taken from `bytes` already).
    unsigned long long perThread = 0;
};

// MemAvailable of a /proc/meminfo text in bytes; nothing when the text holds no such line.
std::optional<unsigned long long> memAvailableIn(const std::string &meminfo);

// The least of the three, every file read below root, which stands in for "/" ("" on a live system,
// a fixture's folder in tests): proc/meminfo, the cgroup files, and proc/self/status for the address
// space the process already maps (VmSize), taken from addressSpaceLimit (RLIMIT_AS; nothing when
// there is none) with the stacks of the threads yet to start. Nothing when none of the three is known.
std::optional<MemoryRoom> memoryRoomBelow(const std::string &root, std::optional<unsigned long long> addressSpaceLimit,
                                          const ThreadStacks &stacks = {});

// The same for this process; nothing where nothing can be read (not Linux).
std::optional<MemoryRoom> availableMemory();

}  // namespace vellora_render

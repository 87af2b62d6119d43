// The room the process's control group leaves it: a batch system's memory limit (Slurm's --mem, a
// container's) is a cgroup's, and the kernel stops a process that outgrows it, whatever the system
// has free.
#pragma once

#include <optional>
#include <string>

namespace vellora_render {

// The least room any cgroup above the process leaves, from its own group up to the hierarchy's
// root: the limit less what the group holds, its inactive file pages (which the kernel takes back
// before it fails) not counted. cgroup v2 (memory.max, memory.current) and v1 (memory.limit_in_bytes,
// memory.usage_in_bytes); the groups are found from /proc/self/cgroup and /proc/self/mountinfo.
// Every file is read below root, which stands in for "/" ("" on a live system, a fixture's folder in
// tests). Nothing when no group has a limit or nothing can be read.
std::optional<unsigned long long> cgroupMemoryRoom(const std::string &root);

}  // namespace vellora_render

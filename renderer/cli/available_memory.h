// How much memory the system can give the process without swapping: Linux's MemAvailable.
#pragma once

#include <optional>
#include <string>

namespace vellora_render {

// MemAvailable of a /proc/meminfo text in bytes; nothing when the text holds no such line.
std::optional<unsigned long long> memAvailableIn(const std::string &meminfo);

// MemAvailable of this system; nothing where /proc/meminfo cannot be read (not Linux).
std::optional<unsigned long long> availableMemory();

}  // namespace vellora_render

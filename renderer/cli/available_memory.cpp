#include "renderer/cli/available_memory.h"

#include <fstream>
#include <optional>
#include <sstream>

namespace vellora_render {

std::optional<unsigned long long> memAvailableIn(const std::string &meminfo) {
    std::istringstream lines(meminfo);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string key, unit;
        unsigned long long amount = 0;
        if (!(fields >> key) || key != "MemAvailable:") continue;
        if (!(fields >> amount)) return std::nullopt;
        fields >> unit;
        if (unit != "kB" || amount > ~0ULL / 1024) return std::nullopt;  // the kernel has only ever written kB
        return amount * 1024;
    }
    return std::nullopt;
}

std::optional<unsigned long long> availableMemory() {
    std::ifstream file("/proc/meminfo");
    if (!file) return std::nullopt;
    std::ostringstream text;
    text << file.rdbuf();
    return memAvailableIn(text.str());
}

}  // namespace vellora_render

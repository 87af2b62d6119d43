/*
 * Up to three optional byte counts are gathered one after another, and the smallest is kept with
 * the name of its source. An empty optional means the source sets no bound, so it drops out of the
 * comparison instead of counting as zero. The /proc texts are read whole below a root prefix and
 * go through one line parser. The live entry point only supplies an empty root, the process's own
 * limit and the render threads' stacks.
 */
#include "renderer/cli/available_memory.h"

#include <fstream>
#include <optional>
#include <sstream>

#ifndef _WIN32
#include <sys/resource.h>
#endif

#include "renderer/cli/cgroup_memory.h"

namespace vellora_render {

namespace {

// A file that can't be opened gives an empty text, which the parser treats like a missing line.
std::string wholeFile(const std::string &path) {
    std::ifstream file(path);
    std::ostringstream text;
    if (file) text << file.rdbuf();
    return text.str();
}

// The value of a "Key:   123 kB" line of a /proc text, in bytes.
std::optional<unsigned long long> kibibyteLine(const std::string &text, const std::string &key) {
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string name, unit;
        unsigned long long amount = 0;
        if (!(fields >> name) || name != key) continue;
        if (!(fields >> amount)) return std::nullopt;
        fields >> unit;
        // Above 2^54 - 1 the product with 1024 would wrap round to a small, wrong byte count.
        if (unit != "kB" || amount > ~0ULL / 1024) return std::nullopt;  // the kernel has only ever written kB
        return amount * 1024;
    }
    return std::nullopt;
}

// The address space left under the limit: what the process maps already counts against it, and so
// do the stacks of the shared threads, which start with the first frame.
std::optional<unsigned long long> addressSpaceRoom(const std::string &root, std::optional<unsigned long long> limit,
                                                   const ThreadStacks &stacks) {
    if (!limit) return std::nullopt;
    // An unreadable VmSize counts as 0, leaving the limit less the stacks.
    const unsigned long long mapped = kibibyteLine(wholeFile(root + "/proc/self/status"), "VmSize:").value_or(0);
    const unsigned long long taken = mapped + stacks.bytesEach * stacks.sharedThreads;
    // Unsigned subtraction would wrap, hence the test: limit 1000, mapped 300 and 4 stacks of 8
    // leave 668; limit 320 leaves 0.
    return *limit > taken ? *limit - taken : 0;
}

void keepLeast(std::optional<MemoryRoom> &least, std::optional<unsigned long long> bytes, const char *limitedBy,
               unsigned long long perThread = 0) {
    // On a tie the earlier source keeps its name and perThread.
    if (bytes && (!least || *bytes < least->bytes)) least = MemoryRoom{*bytes, limitedBy, perThread};
}

std::optional<unsigned long long> ownAddressSpaceLimit() {
#ifndef _WIN32
    struct rlimit limit {};
    // rlim_cur is the soft limit, the one the kernel enforces.
    if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) return limit.rlim_cur;
#endif
    return std::nullopt;
}

}  // namespace

std::optional<unsigned long long> memAvailableIn(const std::string &meminfo) {
    return kibibyteLine(meminfo, "MemAvailable:");
}

std::optional<MemoryRoom> memoryRoomBelow(const std::string &root, std::optional<unsigned long long> addressSpaceLimit,
                                          const ThreadStacks &stacks) {
    std::optional<MemoryRoom> least;
    keepLeast(least, memAvailableIn(wholeFile(root + "/proc/meminfo")), "MemAvailable");
    keepLeast(least, cgroupMemoryRoom(root), "the cgroup's memory limit");
    keepLeast(least, addressSpaceRoom(root, addressSpaceLimit, stacks), "the address-space limit, ulimit -v",
              stacks.bytesEach);
    return least;
}

std::optional<MemoryRoom> availableMemory() {
    return memoryRoomBelow("", ownAddressSpaceLimit(), renderThreadStacks());
}

}  // namespace vellora_render

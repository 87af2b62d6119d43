#include "renderer/cli/cgroup_memory.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <vector>

namespace vellora_render {

namespace {

// A limit at or above this is none: cgroup v1 writes "no limit" as the largest page-aligned long.
constexpr unsigned long long kNoLimit = 1ULL << 62;

// The files of one cgroup version.
struct Version {
    const char *limit, *usage, *inactiveFileKey;
};
constexpr Version kV2{"memory.max", "memory.current", "inactive_file"};
constexpr Version kV1{"memory.limit_in_bytes", "memory.usage_in_bytes", "total_inactive_file"};

// Where one hierarchy is mounted and where the process sits in it, as absolute folder names.
struct Hierarchy {
    std::string mountRoot, mountPoint, processPath;
};

std::optional<unsigned long long> numberIn(const std::string &path) {
    std::ifstream file(path);
    unsigned long long value = 0;
    if (file >> value) return value;
    return std::nullopt;
}

unsigned long long statValue(const std::string &path, const std::string &key) {
    std::ifstream file(path);
    std::string name;
    unsigned long long value = 0;
    while (file >> name >> value)
        if (name == key) return value;
    return 0;
}

std::vector<std::string> split(const std::string &text, char separator) {
    std::vector<std::string> parts;
    std::istringstream in(text);
    for (std::string part; std::getline(in, part, separator);) parts.push_back(part);
    return parts;
}

// The process's path in the hierarchy that v2 is (controllers empty, id 0) or that holds the
// memory controller (v1), from /proc/self/cgroup: "0::/path" or "4:memory:/path".
std::optional<std::string> processPath(const std::string &root, bool v2) {
    std::ifstream file(root + "/proc/self/cgroup");
    for (std::string line; std::getline(file, line);) {
        const std::size_t first = line.find(':'), second = line.find(':', first + 1);
        if (second == std::string::npos) continue;
        const std::vector<std::string> controllers = split(line.substr(first + 1, second - first - 1), ',');
        const bool memory = std::find(controllers.begin(), controllers.end(), "memory") != controllers.end();
        if (v2 ? line.compare(0, second + 1, "0::") == 0 : memory) return line.substr(second + 1);
    }
    return std::nullopt;
}

// The mount of the hierarchy from /proc/self/mountinfo: "ID PARENT DEV ROOT POINT OPTIONS... -
// TYPE SOURCE SUPEROPTIONS", of type cgroup2, or cgroup with the memory controller among its options.
std::optional<Hierarchy> mountOf(const std::string &root, bool v2) {
    std::ifstream file(root + "/proc/self/mountinfo");
    for (std::string line; std::getline(file, line);) {
        std::istringstream fields(line);
        std::string id, parent, device, mountRoot, point, word;
        if (!(fields >> id >> parent >> device >> mountRoot >> point)) continue;
        while (fields >> word && word != "-") {
        }
        std::string type, source, options;
        if (!(fields >> type >> source >> options)) continue;
        const std::vector<std::string> super = split(options, ',');
        const bool memory = std::find(super.begin(), super.end(), "memory") != super.end();
        if (v2 ? type == "cgroup2" : type == "cgroup" && memory) return Hierarchy{mountRoot, point, ""};
    }
    return std::nullopt;
}

// The least room along the process's group and the groups above it, up to the mount's root.
std::optional<unsigned long long> roomIn(const std::string &root, bool v2) {
    const Version &version = v2 ? kV2 : kV1;
    std::optional<Hierarchy> hierarchy = mountOf(root, v2);
    const std::optional<std::string> path = processPath(root, v2);
    if (!hierarchy || !path) return std::nullopt;
    // Without a cgroup namespace the mount may show a group further down than the hierarchy's root.
    std::string inMount = *path;
    if (hierarchy->mountRoot != "/" && inMount.compare(0, hierarchy->mountRoot.size(), hierarchy->mountRoot) == 0)
        inMount = inMount.substr(hierarchy->mountRoot.size());
    std::optional<unsigned long long> least;
    std::string group = inMount;
    while (true) {
        const std::string folder = root + hierarchy->mountPoint + group + "/";
        const std::optional<unsigned long long> limit = numberIn(folder + version.limit);
        const std::optional<unsigned long long> usage = numberIn(folder + version.usage);
        if (limit && *limit < kNoLimit && usage) {
            const unsigned long long inactive = statValue(folder + "memory.stat", version.inactiveFileKey);
            const unsigned long long held = *usage > inactive ? *usage - inactive : 0;
            const unsigned long long room = *limit > held ? *limit - held : 0;
            least = std::min(least.value_or(room), room);
        }
        const std::size_t slash = group.find_last_of('/');
        if (group.empty() || slash == std::string::npos) break;
        group = group.substr(0, slash);
    }
    return least;
}

}  // namespace

std::optional<unsigned long long> cgroupMemoryRoom(const std::string &root) {
    const std::optional<unsigned long long> v2 = roomIn(root, true), v1 = roomIn(root, false);
    if (v2 && v1) return std::min(*v2, *v1);
    return v2 ? v2 : v1;
}

}  // namespace vellora_render

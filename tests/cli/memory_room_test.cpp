// The room a render plans with: the least of the system's MemAvailable, the room the process's cgroup
// leaves and the room its address-space limit leaves. Each read from a folder that stands in for the
// live /proc and /sys, holding what the kernel writes there (cgroup v2 under a Slurm job, v1, v1 seen
// from a container, both at once), and the whole held against a render under ulimit -v.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <sys/resource.h>

#include "test_images.h"
#include "tool_process.h"
#include "renderer/cli/available_memory.h"

namespace {

using vellora_cli_tests::TempDir;
using vellora_render::MemoryRoom;

// Unsigned 64-bit, since 20 * kGiB is far beyond what 32 bits hold.
constexpr unsigned long long kGiB = 1ULL << 30, kMiB = 1ULL << 20;

// Files by their path below the stand-in for "/".
using Files = std::map<std::string, std::string>;

// Writes the files below the folder, making parent folders first because a stream does not create
// them. A file a case does not list stays absent, which is how a case says the kernel offers no
// such file.
void lay(const TempDir &dir, const Files &files) {
    for (const auto &[path, text] : files) {
        const std::filesystem::path file = dir.path() + "/" + path;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }
}

// 20971520 kB is exactly 20 GiB. MemTotal is larger, so reading the wrong line would give another
// number.
const std::string kMeminfo20GiB = "MemTotal:       24683716 kB\nMemAvailable:   20971520 kB\nBuffers: 10 kB\n";
// The fourth field is the root of the mount within the hierarchy and the fifth the place it is
// mounted; the file system type follows the lone dash.
const std::string kV2Mount =
    "24 30 0:22 / /sys/fs/cgroup rw,nosuid,nodev,noexec,relatime shared:9 - cgroup2 cgroup2 rw,nsdelegate\n";
// A Slurm task under cgroup v2: the job's group holds the --mem limit, the task's own none.
const std::string kSlurmTask = "/system.slice/slurmstepd.scope/job_7/step_0/user/task_0";
// Where the job's group lies once the mount point is put before its path. It has no leading slash,
// as lay adds one, and ends in a slash so file names can follow.
const std::string kJob = "sys/fs/cgroup/system.slice/slurmstepd.scope/job_7/";
// Under v1 the memory controller has a mount of its own. The cgroup2 line beside it must not lead
// the search away from that mount, because no memory limits are kept there.
const std::string kV1Mounts =
    "31 22 0:28 / /sys/fs/cgroup rw,relatime - tmpfs tmpfs rw,mode=755\n"
    "32 31 0:29 / /sys/fs/cgroup/cpu rw,relatime - cgroup cgroup rw,cpu\n"
    "35 31 0:32 / /sys/fs/cgroup/memory rw,relatime - cgroup cgroup rw,memory\n"
    "41 31 0:38 / /sys/fs/cgroup/unified rw,relatime - cgroup2 cgroup2 rw\n";
// What v1 writes for no limit: the largest signed 64-bit number rounded down to a page of 4096
// bytes. It has to lose against any real limit.
const std::string kV1NoLimit = "9223372036854771712\n";

TEST(MemoryRoom, TheLeastOfTheSystemTheCgroupAndTheAddressSpace) {
    struct Case {
        const char *label;
        Files files;
        std::optional<unsigned long long> addressSpaceLimit;
        std::optional<unsigned long long> bytes;  // nothing: no room known
        std::string limitedBy;
    };
    const std::vector<Case> cases = {
        {"nothing to read", {}, std::nullopt, std::nullopt, ""},
        {"MemAvailable alone", {{"proc/meminfo", kMeminfo20GiB}}, std::nullopt, 20 * kGiB, "MemAvailable"},
        {"a Slurm job's --mem under cgroup v2: the limit less what the job holds, its inactive file pages aside",
         {{"proc/meminfo", kMeminfo20GiB},
          {"proc/self/mountinfo", kV2Mount},
          {"proc/self/cgroup", "0::" + kSlurmTask + "\n"},
          {kJob + "memory.max", "4294967296\n"},
          {kJob + "memory.current", "1073741824\n"},
          {kJob + "memory.stat", "anon 700000000\nfile 373741824\nactive_file 105306112\ninactive_file 268435456\n"},
          {kJob + "step_0/user/task_0/memory.max", "max\n"},
          {kJob + "step_0/user/task_0/memory.current", "52428800\n"}},
         std::nullopt, 4 * kGiB - (kGiB - 256 * kMiB), "the cgroup's memory limit"},
        {"the tighter of a group and one above it",
         {{"proc/meminfo", kMeminfo20GiB},
          {"proc/self/mountinfo", kV2Mount},
          {"proc/self/cgroup", "0::" + kSlurmTask + "\n"},
          {kJob + "memory.max", "4294967296\n"},
          {kJob + "memory.current", "1073741824\n"},
          {kJob + "step_0/user/task_0/memory.max", "2147483648\n"},
          {kJob + "step_0/user/task_0/memory.current", "536870912\n"}},
         std::nullopt, 1536 * kMiB, "the cgroup's memory limit"},
        {"a group over its limit leaves no room",
         {{"proc/meminfo", kMeminfo20GiB},
          {"proc/self/mountinfo", kV2Mount},
          {"proc/self/cgroup", "0::/box\n"},
          {"sys/fs/cgroup/box/memory.max", "1073741824\n"},
          {"sys/fs/cgroup/box/memory.current", "1073745920\n"}},
         std::nullopt, 0, "the cgroup's memory limit"},
        {"no limit anywhere",
         {{"proc/meminfo", kMeminfo20GiB},
          {"proc/self/mountinfo", kV2Mount},
          {"proc/self/cgroup", "0::" + kSlurmTask + "\n"},
          {kJob + "memory.max", "max\n"},
          {kJob + "memory.current", "1073741824\n"}},
         std::nullopt, 20 * kGiB, "MemAvailable"},
        {"cgroup v1 beside an unused v2 hierarchy: the parent's limit",
         {{"proc/meminfo", kMeminfo20GiB},
          {"proc/self/mountinfo", kV1Mounts},
          {"proc/self/cgroup", "9:name=systemd:/\n4:memory:/batch/abc\n1:cpu:/\n0::/\n"},
          {"sys/fs/cgroup/memory/batch/abc/memory.limit_in_bytes", kV1NoLimit},
          {"sys/fs/cgroup/memory/batch/abc/memory.usage_in_bytes", "423641088\n"},
          {"sys/fs/cgroup/memory/batch/memory.limit_in_bytes", "3221225472\n"},
          {"sys/fs/cgroup/memory/batch/memory.usage_in_bytes", "2147483648\n"},
          {"sys/fs/cgroup/memory/batch/memory.stat", "cache 1\ninactive_file 5\ntotal_inactive_file 1073741824\n"},
          {"sys/fs/cgroup/memory/memory.limit_in_bytes", kV1NoLimit},
          {"sys/fs/cgroup/memory/memory.usage_in_bytes", "6123069440\n"}},
         std::nullopt, 2 * kGiB, "the cgroup's memory limit"},
        {"cgroup v1 seen from a container: the mount's root is the process's group",
         {{"proc/meminfo", kMeminfo20GiB},
          {"proc/self/mountinfo",
           "35 31 0:32 /docker/abc /sys/fs/cgroup/memory ro,nosuid - cgroup cgroup rw,memory\n"},
          {"proc/self/cgroup", "4:memory:/docker/abc\n"},
          {"sys/fs/cgroup/memory/memory.limit_in_bytes", "536870912\n"},
          {"sys/fs/cgroup/memory/memory.usage_in_bytes", "134217728\n"}},
         std::nullopt, 384 * kMiB, "the cgroup's memory limit"},
        {"ulimit -v: the limit less what the process maps already",
         {{"proc/meminfo", kMeminfo20GiB}, {"proc/self/status", "Name:\tvellora-render\nVmPeak:\t  900000 kB\nVmSize:\t  512000 kB\nVmRSS:\t 9000 kB\n"}},
         4096000000ULL, 4096000000ULL - 512000ULL * 1024, "the address-space limit, ulimit -v"},
        {"an address-space limit the process already fills",
         {{"proc/meminfo", kMeminfo20GiB}, {"proc/self/status", "VmSize:\t  512000 kB\n"}},
         100 * kMiB, 0, "the address-space limit, ulimit -v"},
        {"an address-space limit above the rest",
         {{"proc/meminfo", kMeminfo20GiB}, {"proc/self/status", "VmSize:\t  512000 kB\n"}},
         64 * kGiB, 20 * kGiB, "MemAvailable"},
    };
    for (const Case &c : cases) {
        TempDir dir;
        lay(dir, c.files);
        const std::optional<MemoryRoom> room = vellora_render::memoryRoomBelow(dir.path(), c.addressSpaceLimit);
        ASSERT_EQ(room.has_value(), c.bytes.has_value()) << c.label;
        if (!room) continue;
        EXPECT_EQ(room->bytes, *c.bytes) << c.label;
        EXPECT_EQ(room->limitedBy, c.limitedBy) << c.label;
    }
}

// The shared threads' stacks are taken from the address space before any frame; each frame's own
// threads are left for the plan, which learns their size from the room. Where the system's memory
// is the least, stacks do not count: only their touched pages take any.
TEST(MemoryRoom, ThreadStacksComeOutOfTheAddressSpaceOnly) {
    TempDir dir;
    lay(dir, {{"proc/meminfo", kMeminfo20GiB}, {"proc/self/status", "VmSize:\t  512000 kB\n"}});
    const vellora_render::ThreadStacks stacks{8 * kMiB, 28};
    const std::optional<MemoryRoom> tight = vellora_render::memoryRoomBelow(dir.path(), 4 * kGiB, stacks);
    ASSERT_TRUE(tight);
    EXPECT_EQ(tight->bytes, 4 * kGiB - 512000ULL * 1024 - 28 * 8 * kMiB);
    EXPECT_EQ(tight->limitedBy, "the address-space limit, ulimit -v");
    EXPECT_EQ(tight->perThread, 8 * kMiB);
    const std::optional<MemoryRoom> loose = vellora_render::memoryRoomBelow(dir.path(), 64 * kGiB, stacks);
    ASSERT_TRUE(loose);
    EXPECT_EQ(loose->bytes, 20 * kGiB);
    EXPECT_EQ(loose->perThread, 0u);
    const std::optional<MemoryRoom> full = vellora_render::memoryRoomBelow(dir.path(), 600 * kMiB, stacks);
    ASSERT_TRUE(full);
    EXPECT_EQ(full->bytes, 0u);
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

// The stack each new thread reserves, as ulimit -s sets it (glibc takes 2 MiB where it is unlimited).
unsigned long long threadStackKiB() {
    struct rlimit limit {};
    if (getrlimit(RLIMIT_STACK, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return 2048;
    return (limit.rlim_cur + 4095) / 4096 * 4;
}

// Sixteen frames of a million pixels at once would need some 900 MiB; under ulimit -v 400000 (390
// MiB) a plan from MemAvailable alone ran them all and failed with std::bad_alloc after three frames.
// A plan that left out the threads' stacks failed the same way on fifteen processors, where the
// effect's threads and the writers' helpers reserve 8 MiB each. Planned within the limit, fewer run
// at once and every frame is written. The limit leaves room for the stacks of the processors' threads
// as well, so that the frames fit on any machine.
TEST(MemoryRoom, ARenderUnderAnAddressSpaceLimitRunsTheFramesThatFit) {
    if (kSanitized) GTEST_SKIP() << "the sanitizers reserve more address space than any such limit";
    TempDir dir;
    ASSERT_TRUE(vellora_cli_tests::writeImage(dir.file("in.png"), vellora_cli_tests::noiseImage(1024, 1024, 4, 8)));
    const unsigned long long limitKiB =
        400000 + 2ULL * std::max(1u, std::thread::hardware_concurrency()) * threadStackKiB();
    const std::string limit = "ulimit -v " + std::to_string(limitKiB) + " && exec \"$0\" \"$@\"";
    const vellora_cli_tests::ToolResult r = vellora_cli_tests::runProgram(
        {"/bin/sh", "-c", limit, VELLORA_RENDER_TOOL, "--mask", "rect:0,0,1024,1024",
         "--frames", "0-15", "--jobs", "16", dir.file("in.png"), dir.file("f_%d.png")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("vellora-render: --jobs 16: 16 frames of 1024 x 1024 at 8 bits at once need about"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("is available (the address-space limit, ulimit -v): rendering "), std::string::npos) << r.err;
    for (int f = 0; f < 16; ++f) EXPECT_TRUE(std::filesystem::exists(dir.file("f_" + std::to_string(f) + ".png"))) << f;
}

}  // namespace

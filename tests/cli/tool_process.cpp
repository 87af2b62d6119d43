#include "tool_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <gtest/gtest.h>

extern char **environ;

namespace vellora_cli_tests {

namespace {

std::string slurp(const std::string &path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

std::vector<std::string> toolArgv(const std::vector<std::string> &args) {
    std::vector<std::string> argv = {VELLORA_RENDER_TOOL};
    argv.insert(argv.end(), args.begin(), args.end());
    return argv;
}

int spawn(std::vector<std::string> argvText, const std::string &outPath, const std::string &errPath) {
    std::vector<char *> argv;
    for (std::string &a : argvText) argv.push_back(&a[0]);
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Signals the test runner was told to ignore are not passed on: the tool starts as from a shell.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&defaults, sig);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) throw std::runtime_error("cannot start " + argvText[0]);
    return pid;
}

ToolResult reap(int pid) {
    int status = 0;
    struct rusage usage {};
    while (wait4(pid, &status, 0, &usage) < 0) {
        if (errno != EINTR) throw std::runtime_error("wait4 failed");
    }
    ToolResult result;
    result.peakKiB = usage.ru_maxrss;
    result.exited = WIFEXITED(status);
    result.status = result.exited ? WEXITSTATUS(status) : -1;
    result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return result;
}

}  // namespace

TempDir::TempDir() {
    std::string pattern = ::testing::TempDir() + "vellora_cli_XXXXXX";
    if (mkdtemp(&pattern[0]) == nullptr) throw std::runtime_error("cannot make a temporary directory");
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

ToolResult runProgram(const std::vector<std::string> &argv) {
    TempDir capture;
    const int pid = spawn(argv, capture.file("stdout"), capture.file("stderr"));
    ToolResult result = reap(pid);
    result.out = slurp(capture.file("stdout"));
    result.err = slurp(capture.file("stderr"));
    return result;
}

ToolResult runTool(const std::vector<std::string> &args) { return runProgram(toolArgv(args)); }

RunningTool::RunningTool(const std::vector<std::string> &args) : pid_(spawn(toolArgv(args), "/dev/null", "/dev/null")) {}

RunningTool::~RunningTool() {
    if (pid_ < 0) return;
    kill(pid_, SIGKILL);
    reap(pid_);
}

void RunningTool::signal(int sig) {
    if (pid_ >= 0) kill(pid_, sig);
}

ToolResult RunningTool::wait() {
    const ToolResult result = reap(pid_);
    pid_ = -1;
    return result;
}

}  // namespace vellora_cli_tests

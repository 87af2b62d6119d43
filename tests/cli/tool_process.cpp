/*
 * Starts programs as child processes, waits for them and turns their end into a ToolResult. Both
 * runProgram and RunningTool go through spawn and reap: the first waits at once and reads back the
 * captured output, the second keeps the process id so that a test can signal it before waiting.
 * Each started process must be reaped exactly once, and RunningTool marks that with a negative
 * pid_. Captured output passes through files in a TempDir, so a child that writes a lot never
 * blocks on a full pipe.
 */
#include "tool_process.h"

#include <fcntl.h>
#include <signal.h>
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

// A file that cannot be opened gives an empty string, not an error.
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

// fork and exec rather than posix_spawn: glibc's posix_spawn shares the test's memory until the exec,
// and the kernel then counts the test's own peak into the tool's peak resident memory.
int spawn(std::vector<std::string> argvText, const std::string &outPath, const std::string &errPath) {
    // The pointer array is built before fork because allocating memory in the child could deadlock
    // on a lock that another thread held. The pointers refer to argvText, which is this function's
    // own copy, and execve needs the closing null.
    std::vector<char *> argv;
    for (std::string &a : argvText) argv.push_back(&a[0]);
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("cannot start " + argvText[0]);
    if (pid > 0) return pid;
    // The child: only calls that are safe after forking a threaded process.
    const int in = open("/dev/null", O_RDONLY);
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (in < 0 || out < 0 || err < 0 || dup2(in, STDIN_FILENO) < 0 || dup2(out, STDOUT_FILENO) < 0 ||
        dup2(err, STDERR_FILENO) < 0)
        _exit(127);
    // Signals the test runner was told to ignore are not passed on: the tool starts as from a shell.
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) signal(sig, SIG_DFL);
    // execve returns only on failure. _exit then skips the test program's exit handlers and
    // buffered output, and the caller sees a normal exit with status 127 rather than an exception.
    execve(argv[0], argv.data(), environ);
    _exit(127);
}

// Unlike waitpid, wait4 also reports this one child's resource use, where Linux gives ru_maxrss in
// KiB. A wait interrupted by a signal is repeated.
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
    // mkdtemp replaces the X characters in place, so the string holds the real directory name
    // afterwards.
    if (mkdtemp(&pattern[0]) == nullptr) throw std::runtime_error("cannot make a temporary directory");
    path_ = pattern;
}

TempDir::~TempDir() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

ToolResult runProgram(const std::vector<std::string> &argv) {
    TempDir capture;
    const int pid = spawn(argv, capture.file("stdout"), capture.file("stderr"));
    // Reaping comes before reading, so the files hold all that the process wrote. They vanish with
    // capture on return.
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
    // The check matters: kill with -1 would signal every process the test may signal.
    if (pid_ >= 0) kill(pid_, sig);
}

ToolResult RunningTool::wait() {
    const ToolResult result = reap(pid_);
    // Once reaped, the id may be given to another process, so it is forgotten here and the
    // destructor leaves it alone. Call wait only once.
    pid_ = -1;
    return result;
}

const std::vector<std::string> kPassThrough = {
    "--set", "Intensity=0", "--set", "Refraction=0", "--set", "Depth=0",        "--set", "Dispersion=0",
    "--set", "Frost=0",     "--set", "Splay=0",      "--set", "Noise Amount=0", "--set", "Color Opacity=0"};

std::vector<std::string> join(std::vector<std::string> a, const std::vector<std::string> &b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace vellora_cli_tests

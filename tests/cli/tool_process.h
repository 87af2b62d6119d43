// Runs vellora-render (or another program) as a process: argv as an array (no shell), output
// captured.
#pragma once

#include <string>
#include <vector>

namespace vellora_cli_tests {

struct ToolResult {
    bool exited = false;  // false when the process died of a signal
    int status = -1;      // exit status when it exited
    int signal = 0;
    long peakKiB = 0;  // the most resident memory the process held (at least what the test held when it started it)
    std::string out, err;
};

// Runs argv[0] (a path, not looked up in PATH) with the rest as its arguments.
ToolResult runProgram(const std::vector<std::string> &argv);
// Runs the renderer under test with args.
ToolResult runTool(const std::vector<std::string> &args);

// The eight strengths at 0: the effect hands back the host's copy of the input.
extern const std::vector<std::string> kPassThrough;

// a followed by b: arguments put together from parts.
std::vector<std::string> join(std::vector<std::string> a, const std::vector<std::string> &b);

// The tool started and left running, its output discarded; the test decides when it ends.
class RunningTool {
public:
    explicit RunningTool(const std::vector<std::string> &args);
    ~RunningTool();  // kills and reaps the process if the test did not
    RunningTool(const RunningTool &) = delete;
    RunningTool &operator=(const RunningTool &) = delete;

    void signal(int sig);
    ToolResult wait();  // out and err stay empty

private:
    int pid_ = -1;
};

// A fresh directory under the test temp folder, removed when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;
    const std::string &path() const { return path_; }
    std::string file(const std::string &name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

}  // namespace vellora_cli_tests

// What the process writes to its standard error while a capture lives, kept aside instead of shown.
//
// Image decoders print their own complaints straight to the standard error (libpng's "libpng error:
// ..."); while a file is read, those lines are held back so that the tool's message can come first
// and theirs after it. Only for code that runs while no other thread writes to the standard error.
#pragma once

#include <cstdio>
#include <string>

namespace vellora_render {

class StderrCapture {
public:
    // Redirects the standard error into a temporary file; does nothing when none can be made.
    StderrCapture();
    ~StderrCapture();  // restores the standard error, dropping nothing: what was held is shown
    StderrCapture(const StderrCapture &) = delete;
    StderrCapture &operator=(const StderrCapture &) = delete;

    // Restores the standard error and returns what was written meanwhile (later calls: "").
    std::string release();

private:
    std::FILE *held_ = nullptr;
    int savedFd_ = -1;
};

}  // namespace vellora_render

// What vellora-render returns to the shell.
#pragma once

namespace vellora_render {

enum ExitCode {
    kExitSuccess = 0,
    kExitFailure = 1,  // the module could not be loaded or answered with an error
    kExitUsage = 2,    // the command line was wrong
};

}  // namespace vellora_render

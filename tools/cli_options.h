// The command line of vellora-render.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace vellora_render {

struct CliOptions {
    std::string modulePath;  // the module to load; the winpaths module built beside the tool by default
    bool help = false;
    bool about = false;
    bool controls = false;
    std::vector<std::string> positional;  // operands, in order
};

// A command line that cannot be followed; what() is the message for the user.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads argv[1..argc-1]. Options take their value as the next argument or after '='
// (--module=PATH); "--" ends the options. Throws UsageError for an unknown option, a missing or
// unexpected value, or a command line that asks for nothing.
CliOptions parseCommandLine(int argc, const char *const argv[], const std::string &defaultModule);

}  // namespace vellora_render

// A command line that cannot be followed; what() is the message for the user, and the tool exits
// with kExitUsage.
#pragma once

#include <stdexcept>

namespace vellora_render {

class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace vellora_render

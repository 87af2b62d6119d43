// A file the tool was pointed at cannot be used: missing, unreadable, not an image, a mask file that
// does not hold a mask, an output that cannot be written. what() is the message for the user.
#pragma once

#include <stdexcept>

namespace vellora_render {

class InputError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace vellora_render

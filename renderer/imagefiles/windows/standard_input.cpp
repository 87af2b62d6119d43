#include "renderer/imagefiles/standard_input.h"

#include "renderer/imagefiles/input_error.h"

namespace vellora_render {

// The command line refuses "-" in the Windows build before anything is read; this keeps the
// program whole.
std::string standardInputCopy() { throw InputError("cannot read standard input in the Windows build"); }

}  // namespace vellora_render

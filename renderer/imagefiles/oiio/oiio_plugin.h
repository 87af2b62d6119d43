// Loads the image library module (oiio_codec.h) on first use.
#pragma once

#include "renderer/imagefiles/oiio/oiio_codec.h"

namespace vellora_render {

// The module's functions. Throws std::runtime_error, saying why, when the module cannot be loaded;
// every later call says the same.
const OiioCodec &oiioCodec();

}  // namespace vellora_render

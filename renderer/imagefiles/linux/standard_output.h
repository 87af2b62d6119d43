// OUTPUT "-": PNG files written to the standard output one after another, as image2pipe readers
// take them. Nothing can be staged or taken back there: a write that fails is reported, and what
// was written stays written.
#pragma once

#include "renderer/imagefiles/decoded_image.h"
#include "renderer/imagefiles/image_file.h"

namespace vellora_render {

// Throws InputError ("cannot write standard output: why") when a write fails.
void writePngToStandardOutput(const EncodeSpec &spec, const RowFill &rows, const WriteOptions &options);

}  // namespace vellora_render

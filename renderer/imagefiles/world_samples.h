// Between the host's worlds and files' interleaved samples: 8-bit values as they are, 16-bit values
// through the channel scale (channel_scale.h). Written once over the pixel type.
#pragma once

#include "headless/world.h"
#include "renderer/imagefiles/decoded_image.h"

namespace vellora_render {

// Sets every pixel of world (of the image's size and depth) from the image: grey becomes red, green
// and blue, a missing alpha opaque.
void fillWorld(headless::World &world, const DecodedImage &image);

// Row y of the world as red, green, blue, alpha samples (unsigned char, or unsigned short when deep).
void worldRow(const headless::World &world, int y, void *row);

}  // namespace vellora_render

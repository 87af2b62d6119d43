// Reading the input image into a host world and writing worlds and mattes out, through OpenImageIO.
//
// Alpha is kept unassociated both ways: files hold straight colour, and the effect works on it as it
// is, so neither reading nor writing multiplies or divides by alpha.
#pragma once

#include <memory>
#include <string>

#include "headless/matte_copy.h"
#include "headless/world.h"

namespace vellora_render {

enum class Depth { Automatic, Eight, Sixteen };

// The image as an 8-bit or 16-bit world (Automatic: 16 when the file stores more than 8 bits per
// channel). Grey becomes RGB and a missing alpha opaque. Throws InputError for a file that cannot be
// read or holds no pixels.
std::unique_ptr<headless::World> readInputImage(const std::string &path, Depth depth);

// Writes the world as RGBA at its own depth (16-bit values scaled to 0..65535). Throws InputError.
void writeWorldImage(const std::string &path, const headless::World &world);

// Writes the matte's raw alpha as one channel: 8 bits as they are, 16-bit values unscaled (0..32768)
// in a 16-bit file. Throws InputError.
void writeMatteImage(const std::string &path, const headless::MatteCopy &matte);

}  // namespace vellora_render

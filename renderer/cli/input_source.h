// INPUT as the readers see it: the file it names, or for "-" the copy of the standard input, whose
// messages then speak of "standard input" rather than of the copy's path.
#pragma once

#include <memory>
#include <string>

#include "headless/world.h"
#include "renderer/imagefiles/image_file.h"

namespace vellora_render {

class InputSource {
public:
    // For "-" this reads the whole standard input. Throws InputError.
    explicit InputSource(const std::string &operand);

    ImageShape probe(Depth depth) const;
    std::unique_ptr<headless::World> read(Depth depth) const;

private:
    template <typename Read>
    auto named(Read read) const -> decltype(read());

    std::string path_;   // what the readers open
    std::string shown_;  // what messages call it
};

}  // namespace vellora_render

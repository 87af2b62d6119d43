// --skip-existing: a sequence stopped midway is resumed by rendering only the frames whose files are
// not there yet. A file counts as finished when it decodes whole at the input's size; anything else
// (cut short, damaged, another picture) is rendered again, with a line saying so.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "renderer/imagefiles/image_file.h"

namespace vellora_render {

struct FramesLeft {
    std::vector<long long> frames;  // to render, in their order
    std::size_t skipped = 0;
};

// frames without those whose file (fileFor) is finished; keepFirst keeps the first frame whatever
// its file holds (it renders for the matte). Notes about files rendered again go to notes.
FramesLeft framesLeftToRender(const std::vector<long long> &frames, const std::function<std::string(long long)> &fileFor,
                              const ImageShape &shape, bool keepFirst, std::ostream &notes);

}  // namespace vellora_render

// A TIFF file's header can claim far more pixels than its strips hold: a strip or tile that is
// missing, that runs past the end of the file, or that is too short to decompress to its rows. The
// image library reads such a file without an error and fills what is missing with zeros, after
// allocating the whole claimed image; this check looks at the first image's strips from the
// header alone, before any pixel is allocated.
#pragma once

#include <string>

namespace vellora_render {

// Empty when every strip or tile of the file's first image is present and can hold its pixels (or
// the file is not a TIFF libtiff opens: the image library then says why); else what is wrong.
std::string tiffDataShortfall(const std::string &path);

}  // namespace vellora_render

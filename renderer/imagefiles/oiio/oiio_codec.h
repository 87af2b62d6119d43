// The general image library (OpenImageIO) behind a module of its own, for every file that is not a
// PNG. The library pulls in some 260 shared libraries whose loading costs a good part of a second at
// start-up; as its own module it is loaded only when a run meets such a file.
//
// The module knows nothing of worlds or of how files reach the disk: it decodes into and encodes from
// plain samples (decoded_image.h) and hands encoded files back in memory. Each function returns an
// empty string on success, else what went wrong; the caller names the file.
#pragma once

#include <string>
#include <vector>

#include "renderer/imagefiles/decoded_image.h"

namespace vellora_render {

struct FormatInfo {
    std::string name;      // as the library names it ("tiff", "openexr")
    bool encodesInMemory = false;  // false: the library writes it only to a file it opens by name
};

struct OiioCodec {
    std::string (*readHeader)(const std::string &path, FileHeader *header);
    std::string (*read)(const std::string &path, bool sixteen, DecodedImage *image);
    // The format the file name's extension asks for.
    std::string (*format)(const std::string &path, FormatInfo *info);
    // path chooses the format; the file is encoded into bytes.
    std::string (*encode)(const std::string &path, const EncodeSpec &spec, const RowFill &rows,
                          std::vector<unsigned char> *bytes);
    // For formats not encoded in memory: writes file (path chooses the format), then reads it back
    // whole, as those writers do not all report a failed write.
    std::string (*writeByName)(const std::string &path, const std::string &file, const EncodeSpec &spec,
                               const RowFill &rows);
};

}  // namespace vellora_render

// The module's one export.
#define VELLORA_OIIO_CODEC_ENTRY "velloraOiioCodec"
extern "C" const vellora_render::OiioCodec *velloraOiioCodec();

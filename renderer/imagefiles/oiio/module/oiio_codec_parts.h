// The functions of the image library module, one file each for reading and writing.
#pragma once

#include "renderer/imagefiles/oiio/oiio_codec.h"

namespace vellora_render {

// The library's error text, never empty: an empty text would read as success.
inline std::string failure(const std::string &text) {
    return text.empty() ? std::string("the image library gave no reason") : text;
}

std::string oiioReadHeader(const std::string &path, FileHeader *header);
std::string oiioRead(const std::string &path, bool sixteen, DecodedImage *image);
std::string oiioFormat(const std::string &path, FormatInfo *info);
std::string oiioEncode(const std::string &path, const EncodeSpec &spec, const RowFill &rows,
                       std::vector<unsigned char> *bytes);
std::string oiioWriteByName(const std::string &path, const std::string &file, const EncodeSpec &spec,
                            const RowFill &rows);

}  // namespace vellora_render

// Writing: PNG files encoded by the tool itself (png_encode.h), every other format by the image
// library module (oiio_codec.h); either way staged and checked on their way to the disk.
#include <algorithm>
#include <cctype>
#include <cstddef>
#include <stdexcept>
#include <vector>

#include "renderer/imagefiles/channel_scale.h"
#include "renderer/imagefiles/image_file.h"
#include "renderer/imagefiles/input_error.h"
#include "renderer/imagefiles/oiio/oiio_plugin.h"
#include "renderer/imagefiles/png/png_encode.h"
#include "renderer/imagefiles/linux/staged_file.h"
#include "renderer/imagefiles/linux/standard_output.h"
#include "renderer/imagefiles/world_samples.h"

namespace vellora_render {

namespace {

[[noreturn]] void cannotWrite(const std::string &path, const std::string &why) {
    throw InputError("cannot write " + path + ": " + why);
}

// The format follows the extension, in any case, as the image library reads it.
bool namesPng(const std::string &path) {
    const std::size_t dot = path.rfind('.'), slash = path.rfind('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return false;
    std::string extension = path.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == "png";
}

void writePng(const std::string &path, const EncodeSpec &spec, const RowFill &rows, const WriteOptions &options) {
    StagedFile file(path);  // before encoding, so that an unwritable folder fails at once
    encodePng(spec, rows, options.png, options.spread, [&file](const void *data, std::size_t size) { file.write(data, size); });
    file.commit();
}

const OiioCodec &codecFor(const std::string &path) {
    try {
        return oiioCodec();
    } catch (const std::runtime_error &e) {
        cannotWrite(path, e.what());
    }
}

void writeThroughLibrary(const std::string &path, const EncodeSpec &spec, const RowFill &rows) {
    const OiioCodec &codec = codecFor(path);
    FormatInfo format;
    if (std::string error = codec.format(path, &format); !error.empty()) cannotWrite(path, error);
    if (spec.channels == 4 && !format.storesAlpha)
        cannotWrite(path, "the " + format.name + " format stores no alpha (use png, tif or exr)");
    StagedFile file(path);
    if (format.encodesInMemory) {
        std::vector<unsigned char> bytes;
        if (std::string error = codec.encode(path, spec, rows, &bytes); !error.empty()) cannotWrite(path, error);
        file.write(bytes.data(), bytes.size());
        file.commit();
        return;
    }
    if (file.temporaryPath().empty()) cannotWrite(path, "the " + format.name + " format can only be written to a file");
    if (std::string error = codec.writeByName(path, file.temporaryPath(), spec, rows); !error.empty())
        cannotWrite(path, error);
    file.commitAsIs();
}

void writeImage(const std::string &path, const EncodeSpec &spec, const RowFill &rows, const WriteOptions &options) {
    if (path == "-")
        writePngToStandardOutput(spec, rows, options);
    else if (namesPng(path))
        writePng(path, spec, rows, options);
    else
        writeThroughLibrary(path, spec, rows);
}

}  // namespace

void writeWorldImage(const std::string &path, const headless::World &world, const WriteOptions &options) {
    EncodeSpec spec;
    spec.width = world.width();
    spec.height = world.height();
    spec.channels = 4;
    spec.sixteen = world.deep();
    writeImage(path, spec, [&world](int y, void *row) { worldRow(world, y, row); }, options);
}

void writeMatteImage(const std::string &path, const headless::MatteCopy &matte, const WriteOptions &options) {
    if (matte.width <= 0 || matte.height <= 0) cannotWrite(path, "the matte is empty");
    EncodeSpec spec;
    spec.width = matte.width;
    spec.height = matte.height;
    spec.channels = 1;
    spec.sixteen = matte.deep;
    const auto rowStart = [&matte](int y) { return matte.alpha.begin() + static_cast<std::ptrdiff_t>(y) * matte.width; };
    writeImage(path, spec, [&](int y, void *to) {
        if (matte.deep)
            std::transform(rowStart(y), rowStart(y) + matte.width, static_cast<unsigned short *>(to), fileFromHost16);
        else
            std::transform(rowStart(y), rowStart(y) + matte.width, static_cast<unsigned char *>(to),
                           [](A_u_short v) { return static_cast<unsigned char>(v); });
    }, options);
}

}  // namespace vellora_render

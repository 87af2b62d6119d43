// Writing: PNG files encoded by the tool itself (png_encode.h), every other format by the image
// library module (oiio_codec.h); either way staged and checked on their way to the disk.
#include <algorithm>
#include <cctype>
#include <cstddef>
#include <memory>
#include <stdexcept>
#include <vector>

#include "renderer/imagefiles/channel_scale.h"
#include "renderer/imagefiles/image_file.h"
#include "renderer/imagefiles/input_error.h"
#include "renderer/imagefiles/oiio/oiio_plugin.h"
#include "renderer/imagefiles/pass_through_formats.h"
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
    // A dot before the last slash belongs to a folder: "out.png/frame" has no extension and is not
    // taken for a PNG.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return false;
    std::string extension = path.substr(dot + 1);
    // The characters pass as unsigned char because tolower is undefined for negative values, which
    // bytes of a non-ASCII name can be where char is signed.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == "png";
}

// Every write goes through a staged file that the caller commits: alone, or with another file.
using Staged = std::unique_ptr<StagedFile>;

// The encoder's output goes piece by piece into the staged file, which is returned uncommitted. If
// encoding throws, the file is destroyed without a commit.
Staged stagePng(const std::string &path, const EncodeSpec &spec, const RowFill &rows, const WriteOptions &options) {
    Staged file(new StagedFile(path));  // before encoding, so that an unwritable folder fails at once
    encodePng(spec, rows, options.png, options.spread, [&file](const void *data, std::size_t size) { file->write(data, size); });
    return file;
}

// Loading the library can fail with a plain runtime_error; here it becomes an InputError that
// names the output the user asked for.
const OiioCodec &codecFor(const std::string &path) {
    try {
        return oiioCodec();
    } catch (const std::runtime_error &e) {
        cannotWrite(path, e.what());
    }
}

FormatInfo formatOf(const OiioCodec &codec, const std::string &path) {
    FormatInfo format;
    if (std::string error = codec.format(path, &format); !error.empty()) cannotWrite(path, error);
    return format;
}

// Stages a non-PNG file by one of two routes, chosen by the format: encoded into memory and
// written through the staged file, or written by the codec itself to the temporary path. The
// format is settled before the staged file is created, so a refused one stages nothing.
Staged stageThroughLibrary(const std::string &path, const EncodeSpec &spec, const RowFill &rows) {
    const OiioCodec &codec = codecFor(path);
    const FormatInfo format = formatOf(codec, path);
    // Only colour images have to pass this test; a one-channel matte may go to a format that would
    // be refused for a frame.
    if (spec.channels == 4) {
        if (std::string why = passThroughRefusal(format.name, spec.sixteen); !why.empty()) cannotWrite(path, why);
    }
    Staged file(new StagedFile(path));
    if (format.encodesInMemory) {
        std::vector<unsigned char> bytes;
        if (std::string error = codec.encode(path, spec, rows, &bytes); !error.empty()) cannotWrite(path, error);
        file->write(bytes.data(), bytes.size());
        return file;
    }
    // The codec needs a name to open on this route, so a staged file without a temporary path
    // cannot serve it.
    if (file->temporaryPath().empty()) cannotWrite(path, "the " + format.name + " format can only be written to a file");
    if (std::string error = codec.writeByName(path, file->temporaryPath(), spec, rows); !error.empty())
        cannotWrite(path, error);
    // These bytes did not go through write(), so the staged file has to be told that its content
    // is in place before anyone commits it.
    file->writtenByName();
    return file;
}

// For output the extension alone decides, unlike reading, which looks at the content.
Staged stageImage(const std::string &path, const EncodeSpec &spec, const RowFill &rows, const WriteOptions &options) {
    return namesPng(path) ? stagePng(path, spec, rows, options) : stageThroughLibrary(path, spec, rows);
}

EncodeSpec worldSpec(const headless::World &world, const WriteOptions &options) {
    EncodeSpec spec;
    spec.keepTransparentColour = options.keepTransparentColour;
    spec.width = world.width();
    spec.height = world.height();
    spec.channels = 4;
    spec.sixteen = world.deep();
    return spec;
}

// Holds the world by reference, so the world must outlive the encoding. The function may be called
// from several threads and twice for a row, so it must go on only reading the world and writing to
// the caller's row.
RowFill worldRows(const headless::World &world) {
    return [&world](int y, void *row) { worldRow(world, y, row); };
}

Staged stageWorld(const std::string &path, const headless::World &world, const WriteOptions &options) {
    return stageImage(path, worldSpec(world, options), worldRows(world), options);
}

Staged stageMatte(const std::string &path, const headless::MatteCopy &matte, const WriteOptions &options) {
    if (matte.width <= 0 || matte.height <= 0) cannotWrite(path, "the matte is empty");
    EncodeSpec spec;
    spec.width = matte.width;
    spec.height = matte.height;
    spec.channels = 1;
    spec.sixteen = matte.deep;
    // The row number is widened before the multiplication, so the offset into alpha is not
    // computed in int.
    const auto rowStart = [&matte](int y) { return matte.alpha.begin() + static_cast<std::ptrdiff_t>(y) * matte.width; };
    // Captures the local rowStart by reference, so the rows must all be fetched before stageImage
    // returns. Deep values are rescaled, host 16384 becoming 32768 and 32768 becoming 65535; 8-bit
    // values are held in 16-bit elements and only narrowed.
    return stageImage(path, spec, [&](int y, void *to) {
        if (matte.deep)
            std::transform(rowStart(y), rowStart(y) + matte.width, static_cast<unsigned short *>(to), fileFromHost16);
        else
            std::transform(rowStart(y), rowStart(y) + matte.width, static_cast<unsigned char *>(to),
                           [](A_u_short v) { return static_cast<unsigned char>(v); });
    }, options);
}

}  // namespace

// Answers for PNG without touching the image library, so a PNG output works where the library
// cannot be loaded. Other formats get the same passThroughRefusal test that stageThroughLibrary
// applies later, which lets a caller ask before rendering.
std::string outputFormatRefusal(const std::string &path, bool deep) {
    if (path == "-" || namesPng(path)) return "";
    return passThroughRefusal(formatOf(codecFor(path), path).name, deep);
}

void writeWorldImage(const std::string &path, const headless::World &world, const WriteOptions &options) {
    // "-": the standard output, a stream with nothing to stage.
    if (path == "-")
        writePngToStandardOutput(worldSpec(world, options), worldRows(world), options);
    else
        stageWorld(path, world, options)->commit();
}

// The commit comes only after staging has returned, so an encoding error throws before anything is
// committed.
void writeMatteImage(const std::string &path, const headless::MatteCopy &matte, const WriteOptions &options) {
    stageMatte(path, matte, options)->commit();
}

void writeWorldWithMatte(const std::string &path, const headless::World &world, const std::string &mattePath,
                         const headless::MatteCopy &matte, const WriteOptions &options) {
    // The matte first: a device it names is written in place as it is staged, before the frame.
    const Staged matteFile = stageMatte(mattePath, matte, options);
    // Both files are fully encoded before the commit below. If staging the frame throws, the
    // matte's staged file is destroyed uncommitted.
    const Staged frameFile = stageWorld(path, world, options);
    frameFile->commitWith(*matteFile);
}

}  // namespace vellora_render

// Reading: PNG files through libpng (png_decode.h), every other format through the image library
// module (oiio_codec.h); either way into plain samples, then into the host's world.
#include <future>
#include <memory>
#include <stdexcept>

#include "renderer/imagefiles/image_file.h"
#include "renderer/imagefiles/input_error.h"
#include "renderer/imagefiles/oiio/oiio_plugin.h"
#include "renderer/imagefiles/png/png_decode.h"
#include "renderer/imagefiles/regular_file.h"
#include "renderer/imagefiles/sample_range_note.h"
#include "renderer/imagefiles/regular_file.h"
#include "renderer/imagefiles/linux/stderr_capture.h"
#include "renderer/imagefiles/world_samples.h"

namespace vellora_render {

namespace {

[[noreturn]] void cannotRead(const std::string &path, const std::string &why) {
    throw InputError("cannot read " + path + ": " + why);
}

void checkSize(const std::string &path, const FileHeader &header) {
    if (header.width <= 0 || header.height <= 0)
        throw InputError(path + " holds no pixels (" + std::to_string(header.width) + " x " +
                         std::to_string(header.height) + ")");
    // Each side is tested before the product, so the multiplication sees at most 65536 x 65536 and
    // cannot overflow a long long. The product still matters: 65536 x 4096 is exactly 2^28 and
    // passes, 65536 x 4097 is refused. The later casts of both sides to A_long rely on this check.
    if (header.width > kMaxImageSide || header.height > kMaxImageSide || header.width * header.height > kMaxImagePixels)
        throw InputError(path + " is too large (" + std::to_string(header.width) + " x " +
                         std::to_string(header.height) + "): the largest image accepted is " +
                         std::to_string(kMaxImageSide) + " pixels a side and " + std::to_string(kMaxImagePixels) +
                         " pixels in all");
    if (header.channels < 1) throw InputError(path + " has no channels");
}

// The image library's decoders print their own complaints to the standard error: they are held
// back and put beneath the tool's message.
std::string decoderNote(const std::string &text) {
    // Each non-empty line goes on a line of its own, indented by two spaces: "a\n\nb\n" becomes
    // "\n  a\n  b". Empty text gives an empty note, so the message then ends with the error
    // itself.
    std::string note;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        if (end > start) note += "\n  " + text.substr(start, end - start);
        start = end + 1;
    }
    return note;
}

// Runs one codec call and turns both ways of failing, a returned message or a thrown runtime_error
// (loading the library included), into one InputError that names the path. An empty string from
// the call means success. The capture is set up before oiioCodec() is called, so that what is
// printed while the library loads is held back too.
template <typename Call>
void throughLibrary(const std::string &path, Call call) {
    StderrCapture decoder;
    std::string error;
    try {
        error = call(oiioCodec());
    } catch (const std::runtime_error &e) {
        error = e.what();
    }
    if (!error.empty()) cannotRead(path, error + decoderNote(decoder.release()));
}

// The file's content, not its extension, selects the decoder: a PNG under another name still goes
// to libpng. decode makes the same test, so header and pixels come from the same codec as long as
// the file stays the same.
FileHeader readHeader(const std::string &path) {
    std::uintmax_t size = 0;
    if (std::string why = unreadableFileReason(path, &size); !why.empty()) cannotRead(path, why);
    if (hasPngSignature(path)) return decodePngHeader(path);
    FileHeader header;
    throughLibrary(path, [&](const OiioCodec &codec) { return codec.readHeader(path, &header); });
    return header;
}

DecodedImage decode(const std::string &path, const FileHeader &header, bool sixteen) {
    if (hasPngSignature(path)) {
        DecodedImage image = decodePng(path, sixteen);
        // A PNG reduced to 8 bits is marked as rounded here, from the header's depth, for
        // saySampleRangeNotes to report. PNG samples have at most 16 bits and are never
        // floating-point, so one wording fits them all.
        if (header.moreThanEightBits && !sixteen) {
            image.range.rounded = true;
            image.range.held = "16-bit samples";
        }
        return image;
    }
    DecodedImage image;
    throughLibrary(path, [&](const OiioCodec &codec) { return codec.read(path, sixteen, &image); });
    return image;
}

// An explicit depth overrides the file: a 16-bit file is deep under Automatic but not under Eight,
// and an 8-bit file is deep under Sixteen.
bool rendersDeep(const FileHeader &header, Depth depth) {
    return depth == Depth::Sixteen || (depth == Depth::Automatic && header.moreThanEightBits);
}

}  // namespace

// Takes the same steps as the start of readInputImage, so both agree on the size, the depth and
// which files are refused.
ImageShape probeInputImage(const std::string &path, Depth depth) {
    const FileHeader header = readHeader(path);
    checkSize(path, header);
    return ImageShape{header.width, header.height, rendersDeep(header, depth), header.associatedAlpha};
}

std::unique_ptr<headless::World> readInputImage(const std::string &path, Depth depth) {
    const FileHeader header = readHeader(path);
    checkSize(path, header);
    const bool deep = rendersDeep(header, depth);
    // The host's world takes about as long to make as the file to decode: both at once.
    std::future<std::unique_ptr<headless::World>> world =
        std::async(std::launch::async | std::launch::deferred, [&header, deep] {
            // fillWorld sets every pixel.
            return std::unique_ptr<headless::World>(new headless::World(static_cast<A_long>(header.width),
                                                                        static_cast<A_long>(header.height), deep,
                                                                        headless::PixelStart::Unset));
        });
    // Decoding runs on this thread while the world is being made. Should it throw, the future's
    // destructor waits for a task already started, and header, declared earlier, outlives the
    // future, so the task's reference to it stays valid.
    const DecodedImage image = decode(path, header, deep);
    std::unique_ptr<headless::World> input = world.get();
    // The world was sized from the header, but decode opens the file again and may meet other
    // contents. The sizes must agree before fillWorld, which has to set every pixel of a world
    // created with its pixels unset.
    if (image.width != input->width() || image.height != input->height())
        cannotRead(path, "the file changed while it was read");
    saySampleRangeNotes(path, image.range, deep);
    fillWorld(*input, image);
    return input;
}

}  // namespace vellora_render

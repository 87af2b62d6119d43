/*
 * Decodes an image file into a host world, or reports its size and depth without decoding pixels.
 * Both public functions run inside withDecoderNote, so that an InputError carries the decoder's
 * own stderr lines. The work starts with openChecked, which refuses bad sizes before any sample
 * buffer is allocated. readWorld then settles the depth, reads the whole image as interleaved
 * samples of that depth, and a fill function reorders them through a ChannelMap into the host's
 * alpha-first pixels.
 */
#include "tools/image_file.h"

#include <cstddef>
#include <memory>

#include <OpenImageIO/imageio.h>

#include "tools/channel_scale.h"
#include "tools/input_error.h"
#include "tools/stderr_capture.h"

namespace vellora_render {

namespace {

namespace oiio = OIIO;

struct ChannelMap {
    int red, green, blue, alpha;  // channel indices in the file; alpha -1 when there is none
};

// Says which file channel feeds each host channel. A single channel is repeated for all three
// colours; with three or more, the first three are taken as red, green and blue.
ChannelMap channelMap(const oiio::ImageSpec &spec) {
    const int n = spec.nchannels, named = spec.alpha_channel;
    if (n == 1) return ChannelMap{0, 0, 0, -1};
    if (n == 2) {
        // Grey and alpha: one value for red, green and blue.
        const int alpha = named == 0 ? 0 : 1;
        return ChannelMap{1 - alpha, 1 - alpha, 1 - alpha, alpha};
    }
    // A named alpha counts only at index 3 or above; failing that, a fourth channel is taken as
    // alpha. Five channels with alpha named at 4 give 4, four with none named give 3, and three
    // give -1.
    const int alpha = named >= 3 && named < n ? named : n >= 4 ? 3 : -1;
    return ChannelMap{0, 1, 2, alpha};
}

// Goes by the bytes in one stored sample: UINT8 has 1 and is not deep, while UINT16 and HALF have
// 2 and are.
bool storesMoreThanEightBits(const oiio::ImageSpec &spec) {
    return spec.format.size() > 1 || spec.format.basetype == oiio::TypeDesc::FLOAT;
}

void checkSize(const std::string &path, const oiio::ImageSpec &spec) {
    if (spec.width <= 0 || spec.height <= 0)
        throw InputError(path + " holds no pixels (" + std::to_string(spec.width) + " x " +
                         std::to_string(spec.height) + ")");
    // The product is taken in long long, so that two large sides cannot wrap round as an int and
    // slip under the pixel limit.
    if (spec.width > kMaxImageSide || spec.height > kMaxImageSide ||
        static_cast<long long>(spec.width) * spec.height > kMaxImagePixels)
        throw InputError(path + " is too large (" + std::to_string(spec.width) + " x " +
                         std::to_string(spec.height) + "): the largest image accepted is " +
                         std::to_string(kMaxImageSide) + " pixels a side and " + std::to_string(kMaxImagePixels) +
                         " pixels in all");
    if (spec.nchannels < 1) throw InputError(path + " has no channels");
}

// Left uninitialised: the decoder writes every sample, and a damaged file fails before it has touched
// the memory of a large image.
template <typename Sample>
std::unique_ptr<Sample[]> readSamples(oiio::ImageInput &in, const std::string &path, oiio::TypeDesc type) {
    const oiio::ImageSpec &spec = in.spec();
    std::unique_ptr<Sample[]> samples(new Sample[static_cast<std::size_t>(spec.width) * spec.height * spec.nchannels]);
    // The library converts from the file's own type to the requested one, so Sample and type must
    // have the same width for the buffer to fit.
    if (!in.read_image(0, 0, 0, spec.nchannels, type, samples.get()))
        throw InputError("cannot read " + path + ": " + in.geterror());
    return samples;
}

void fillWorld8(headless::World &world, const unsigned char *s, const ChannelMap &m, int n) {
    for (A_long y = 0; y < world.height(); ++y) {
        for (A_long x = 0; x < world.width(); ++x) {
            const unsigned char *p = &s[(static_cast<std::size_t>(y) * world.width() + x) * n];
            world.pixel8(x, y) = PF_Pixel{m.alpha < 0 ? A_u_char(255) : p[m.alpha], p[m.red], p[m.green], p[m.blue]};
        }
    }
}

void fillWorld16(headless::World &world, const unsigned short *s, const ChannelMap &m, int n) {
    for (A_long y = 0; y < world.height(); ++y) {
        for (A_long x = 0; x < world.width(); ++x) {
            const unsigned short *p = &s[(static_cast<std::size_t>(y) * world.width() + x) * n];
            // Samples are scaled to the host's 0..32768, but the opaque default is already in that
            // range and is not scaled again.
            const A_u_short alpha = m.alpha < 0 ? A_u_short(PF_MAX_CHAN16) : hostFromFile16(p[m.alpha]);
            world.pixel16(x, y) =
                PF_Pixel16{alpha, hostFromFile16(p[m.red]), hostFromFile16(p[m.green]), hostFromFile16(p[m.blue])};
        }
    }
}

// The file opened, its header read and its size checked; no pixel decoded yet.
std::unique_ptr<oiio::ImageInput> openChecked(const std::string &path) {
    oiio::ImageSpec config;
    // Without this hint the library multiplies straight colour by alpha as it reads, which would
    // darken translucent pixels.
    config.attribute("oiio:UnassociatedAlpha", 1);
    std::unique_ptr<oiio::ImageInput> in = oiio::ImageInput::open(path, &config);
    if (!in) throw InputError("cannot read " + path + ": " + oiio::geterror());
    checkSize(path, in->spec());
    return in;
}

bool rendersDeep(const oiio::ImageSpec &spec, Depth depth) {
    return depth == Depth::Sixteen || (depth == Depth::Automatic && storesMoreThanEightBits(spec));
}

// Shares rendersDeep with readWorld, so the depth reported is the depth the world will have.
ImageShape probe(const std::string &path, Depth depth) {
    const std::unique_ptr<oiio::ImageInput> in = openChecked(path);
    return ImageShape{in->spec().width, in->spec().height, rendersDeep(in->spec(), depth)};
}

std::unique_ptr<headless::World> readWorld(const std::string &path, Depth depth) {
    std::unique_ptr<oiio::ImageInput> in = openChecked(path);
    const oiio::ImageSpec spec = in->spec();
    const bool deep = rendersDeep(spec, depth);
    const ChannelMap map = channelMap(spec);
    std::unique_ptr<headless::World> world;
    if (deep) {
        // The world is allocated only once the decode has succeeded; the samples are freed at the
        // end of this block.
        const std::unique_ptr<unsigned short[]> samples = readSamples<unsigned short>(*in, path, oiio::TypeDesc::UINT16);
        world.reset(new headless::World(spec.width, spec.height, true));
        fillWorld16(*world, samples.get(), map, spec.nchannels);
    } else {
        const std::unique_ptr<unsigned char[]> samples = readSamples<unsigned char>(*in, path, oiio::TypeDesc::UINT8);
        world.reset(new headless::World(spec.width, spec.height, false));
        fillWorld8(*world, samples.get(), map, spec.nchannels);
    }
    return world;
}

// The decoder's own lines, indented beneath the tool's message.
std::string decoderNote(const std::string &text) {
    // Each kept line brings its own leading newline and empty lines are dropped, so the note can
    // be appended directly to a message; empty text gives an empty note.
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

// Runs a read with the decoder's complaints held back until the tool's own message is made.
template <typename Read>
auto withDecoderNote(Read read) -> decltype(read()) {
    // Declared outside the try block so that the captured text still exists in the handler.
    // Exceptions other than InputError pass through without a note.
    StderrCapture decoder;
    try {
        return read();
    } catch (const InputError &e) {
        throw InputError(e.what() + decoderNote(decoder.release()));
    }
}

}  // namespace

ImageShape probeInputImage(const std::string &path, Depth depth) {
    return withDecoderNote([&] { return probe(path, depth); });
}

std::unique_ptr<headless::World> readInputImage(const std::string &path, Depth depth) {
    return withDecoderNote([&] { return readWorld(path, depth); });
}

}  // namespace vellora_render

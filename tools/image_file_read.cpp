#include "tools/image_file.h"

#include <cstddef>
#include <vector>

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

ChannelMap channelMap(const oiio::ImageSpec &spec) {
    const int n = spec.nchannels, named = spec.alpha_channel;
    if (n == 1) return ChannelMap{0, 0, 0, -1};
    if (n == 2) {
        // Grey and alpha: one value for red, green and blue.
        const int alpha = named == 0 ? 0 : 1;
        return ChannelMap{1 - alpha, 1 - alpha, 1 - alpha, alpha};
    }
    const int alpha = named >= 3 && named < n ? named : n >= 4 ? 3 : -1;
    return ChannelMap{0, 1, 2, alpha};
}

bool storesMoreThanEightBits(const oiio::ImageSpec &spec) {
    return spec.format.size() > 1 || spec.format.basetype == oiio::TypeDesc::FLOAT;
}

void checkSize(const std::string &path, const oiio::ImageSpec &spec) {
    if (spec.width <= 0 || spec.height <= 0)
        throw InputError(path + " holds no pixels (" + std::to_string(spec.width) + " x " +
                         std::to_string(spec.height) + ")");
    if (spec.width > kMaxImageSide || spec.height > kMaxImageSide ||
        static_cast<long long>(spec.width) * spec.height > kMaxImagePixels)
        throw InputError(path + " is too large (" + std::to_string(spec.width) + " x " +
                         std::to_string(spec.height) + "): the largest image accepted is " +
                         std::to_string(kMaxImageSide) + " pixels a side and " + std::to_string(kMaxImagePixels) +
                         " pixels in all");
    if (spec.nchannels < 1) throw InputError(path + " has no channels");
}

template <typename Sample>
std::vector<Sample> readSamples(oiio::ImageInput &in, const std::string &path, oiio::TypeDesc type) {
    const oiio::ImageSpec &spec = in.spec();
    std::vector<Sample> samples(static_cast<std::size_t>(spec.width) * spec.height * spec.nchannels);
    if (!in.read_image(0, 0, 0, spec.nchannels, type, samples.data()))
        throw InputError("cannot read " + path + ": " + in.geterror());
    return samples;
}

void fillWorld8(headless::World &world, const std::vector<unsigned char> &s, const ChannelMap &m, int n) {
    for (A_long y = 0; y < world.height(); ++y) {
        for (A_long x = 0; x < world.width(); ++x) {
            const unsigned char *p = &s[(static_cast<std::size_t>(y) * world.width() + x) * n];
            world.pixel8(x, y) = PF_Pixel{m.alpha < 0 ? A_u_char(255) : p[m.alpha], p[m.red], p[m.green], p[m.blue]};
        }
    }
}

void fillWorld16(headless::World &world, const std::vector<unsigned short> &s, const ChannelMap &m, int n) {
    for (A_long y = 0; y < world.height(); ++y) {
        for (A_long x = 0; x < world.width(); ++x) {
            const unsigned short *p = &s[(static_cast<std::size_t>(y) * world.width() + x) * n];
            const A_u_short alpha = m.alpha < 0 ? A_u_short(PF_MAX_CHAN16) : hostFromFile16(p[m.alpha]);
            world.pixel16(x, y) =
                PF_Pixel16{alpha, hostFromFile16(p[m.red]), hostFromFile16(p[m.green]), hostFromFile16(p[m.blue])};
        }
    }
}

std::unique_ptr<headless::World> readWorld(const std::string &path, Depth depth) {
    oiio::ImageSpec config;
    config.attribute("oiio:UnassociatedAlpha", 1);
    std::unique_ptr<oiio::ImageInput> in = oiio::ImageInput::open(path, &config);
    if (!in) throw InputError("cannot read " + path + ": " + oiio::geterror());
    const oiio::ImageSpec spec = in->spec();
    checkSize(path, spec);
    const bool deep = depth == Depth::Sixteen || (depth == Depth::Automatic && storesMoreThanEightBits(spec));
    std::unique_ptr<headless::World> world(new headless::World(spec.width, spec.height, deep));
    const ChannelMap map = channelMap(spec);
    if (deep)
        fillWorld16(*world, readSamples<unsigned short>(*in, path, oiio::TypeDesc::UINT16), map, spec.nchannels);
    else
        fillWorld8(*world, readSamples<unsigned char>(*in, path, oiio::TypeDesc::UINT8), map, spec.nchannels);
    return world;
}

// The decoder's own lines, indented beneath the tool's message.
std::string decoderNote(const std::string &text) {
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

}  // namespace

std::unique_ptr<headless::World> readInputImage(const std::string &path, Depth depth) {
    StderrCapture decoder;
    try {
        return readWorld(path, depth);
    } catch (const InputError &e) {
        throw InputError(e.what() + decoderNote(decoder.release()));
    }
}

}  // namespace vellora_render

/*
 * Moves pixels between image files and headless::World records through OpenImageIO. Reading checks
 * the size in the file's header, picks the depth and a channel map from it, and only then loads
 * the samples and reorders them into alpha-first pixels. Writing goes the other way, to
 * interleaved RGBA for a world or one channel for a matte. World colours stay unmultiplied by
 * alpha in both directions, and 16-bit world channels are rescaled between the file's and the
 * host's white. Failures are thrown as InputError with the path in the message.
 */
#include "tools/image_file.h"

#include <cstddef>
#include <vector>

#include <OpenImageIO/imageio.h>

#include "tools/channel_scale.h"
#include "tools/input_error.h"

namespace vellora_render {

namespace {

namespace oiio = OIIO;

// Beyond this a world's row bytes or the pixel memory would not fit the host's records.
constexpr long long kMaxSide = 1 << 16;
// Needed beside the side limit: 65536 x 65536 passes that one but has 2^32 pixels. 65536 x 4096 is
// exactly 2^28 and still allowed.
constexpr long long kMaxPixels = 1LL << 28;

struct ChannelMap {
    int red, green, blue, alpha;  // channel indices in the file; alpha -1 when there is none
};

ChannelMap channelMap(const oiio::ImageSpec &spec) {
    const int n = spec.nchannels, named = spec.alpha_channel;
    if (n == 1) return ChannelMap{0, 0, 0, -1};
    if (n == 2) {
        // Grey and alpha: one value for red, green and blue.
        const int alpha = named == 0 ? 0 : 1;
        // The colour is whichever channel alpha is not: alpha 1 gives colour 0, alpha 0 gives
        // colour 1.
        return ChannelMap{1 - alpha, 1 - alpha, 1 - alpha, alpha};
    }
    // Channels 0 to 2 are always read as colour, so a named alpha counts only from index 3 on.
    // Failing that, the fourth channel serves if there is one: five channels with alpha named 4
    // use 4, four channels with none named use 3, and three channels have no alpha.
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
    // The cast comes before the multiplication so that the product is formed in 64 bits.
    if (spec.width > kMaxSide || spec.height > kMaxSide ||
        static_cast<long long>(spec.width) * spec.height > kMaxPixels)
        throw InputError(path + " is too large (" + std::to_string(spec.width) + " x " +
                         std::to_string(spec.height) + ")");
    if (spec.nchannels < 1) throw InputError(path + " has no channels");
}

// The type argument must describe Sample, because read_image writes through an untyped pointer.
// OpenImageIO converts the file's own format to it, and all channels are read, interleaved, even
// those the map ignores.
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
            // Start of the pixel's n samples: at width 10 with 4 channels, pixel (3, 2) starts at
            // (2 * 10 + 3) * 4 = 92.
            const unsigned char *p = &s[(static_cast<std::size_t>(y) * world.width() + x) * n];
            world.pixel8(x, y) = PF_Pixel{m.alpha < 0 ? A_u_char(255) : p[m.alpha], p[m.red], p[m.green], p[m.blue]};
        }
    }
}

void fillWorld16(headless::World &world, const std::vector<unsigned short> &s, const ChannelMap &m, int n) {
    for (A_long y = 0; y < world.height(); ++y) {
        for (A_long x = 0; x < world.width(); ++x) {
            const unsigned short *p = &s[(static_cast<std::size_t>(y) * world.width() + x) * n];
            // Without an alpha channel the pixel is opaque in the host's scale, so the constant
            // skips the conversion from file values.
            const A_u_short alpha = m.alpha < 0 ? A_u_short(PF_MAX_CHAN16) : hostFromFile16(p[m.alpha]);
            world.pixel16(x, y) =
                PF_Pixel16{alpha, hostFromFile16(p[m.red]), hostFromFile16(p[m.green]), hostFromFile16(p[m.blue])};
        }
    }
}

std::unique_ptr<oiio::ImageOutput> openOutput(const std::string &path, const oiio::ImageSpec &spec,
                                              bool needsAlpha) {
    std::unique_ptr<oiio::ImageOutput> out = oiio::ImageOutput::create(path);
    if (!out) throw InputError("cannot write " + path + ": " + oiio::geterror());
    // Checked before open(), so a format that would drop the alpha is refused before the output
    // file is touched.
    if (needsAlpha && !out->supports("alpha"))
        throw InputError("cannot write " + path + ": the " + out->format_name() +
                         " format stores no alpha (use png, tif or exr)");
    if (!out->open(path, spec)) throw InputError("cannot write " + path + ": " + out->geterror());
    return out;
}

// Sample has to match spec.format, since write_image interprets the raw buffer by that format.
template <typename Sample>
void writeSamples(const std::string &path, const oiio::ImageSpec &spec, const std::vector<Sample> &samples,
                  bool needsAlpha) {
    std::unique_ptr<oiio::ImageOutput> out = openOutput(path, spec, needsAlpha);
    // close() is checked too, because a writer may put out its last data only then.
    if (!out->write_image(spec.format, samples.data()) || !out->close())
        throw InputError("cannot write " + path + ": " + out->geterror());
}

}  // namespace

std::unique_ptr<headless::World> readInputImage(const std::string &path, Depth depth) {
    oiio::ImageSpec config;
    // Without this, OpenImageIO may hand back colours already multiplied by alpha.
    config.attribute("oiio:UnassociatedAlpha", 1);
    std::unique_ptr<oiio::ImageInput> in = oiio::ImageInput::open(path, &config);
    if (!in) throw InputError("cannot read " + path + ": " + oiio::geterror());
    const oiio::ImageSpec spec = in->spec();
    checkSize(path, spec);
    // An explicit depth overrides the file; only Automatic looks at how the file stores its
    // samples.
    const bool deep = depth == Depth::Sixteen || (depth == Depth::Automatic && storesMoreThanEightBits(spec));
    std::unique_ptr<headless::World> world(new headless::World(spec.width, spec.height, deep));
    const ChannelMap map = channelMap(spec);
    if (deep)
        fillWorld16(*world, readSamples<unsigned short>(*in, path, oiio::TypeDesc::UINT16), map, spec.nchannels);
    else
        fillWorld8(*world, readSamples<unsigned char>(*in, path, oiio::TypeDesc::UINT8), map, spec.nchannels);
    return world;
}

void writeWorldImage(const std::string &path, const headless::World &world) {
    const bool deep = world.deep();
    oiio::ImageSpec spec(world.width(), world.height(), 4, deep ? oiio::TypeDesc::UINT16 : oiio::TypeDesc::UINT8);
    spec.alpha_channel = 3;
    // Tells the writer that the colours are not multiplied by alpha, so that it doesn't divide
    // them by it.
    spec.attribute("oiio:UnassociatedAlpha", 1);
    const std::size_t count = static_cast<std::size_t>(world.width()) * world.height() * 4;
    if (deep) {
        std::vector<unsigned short> samples;
        samples.reserve(count);
        for (A_long y = 0; y < world.height(); ++y)
            for (A_long x = 0; x < world.width(); ++x) {
                const PF_Pixel16 &p = world.pixel16(x, y);
                // The order pushed here must keep alpha last, to agree with alpha_channel = 3.
                for (A_u_short c : {p.red, p.green, p.blue, p.alpha}) samples.push_back(fileFromHost16(c));
            }
        writeSamples(path, spec, samples, true);
    } else {
        std::vector<unsigned char> samples;
        samples.reserve(count);
        for (A_long y = 0; y < world.height(); ++y)
            for (A_long x = 0; x < world.width(); ++x) {
                const PF_Pixel &p = world.pixel8(x, y);
                for (A_u_char c : {p.red, p.green, p.blue, p.alpha}) samples.push_back(c);
            }
        writeSamples(path, spec, samples, true);
    }
}

void writeMatteImage(const std::string &path, const headless::MatteCopy &matte) {
    if (matte.width <= 0 || matte.height <= 0) throw InputError("cannot write " + path + ": the matte is empty");
    oiio::ImageSpec spec(matte.width, matte.height, 1, matte.deep ? oiio::TypeDesc::UINT16 : oiio::TypeDesc::UINT8);
    spec.channelnames = {"Y"};
    spec.alpha_channel = -1;
    if (matte.deep) {
        // False, since a matte has no alpha channel of its own: formats without alpha will do.
        writeSamples(path, spec, matte.alpha, false);
    } else {
        // The spec is 8-bit here, so the values are first packed one per byte.
        const std::vector<unsigned char> samples(matte.alpha.begin(), matte.alpha.end());
        writeSamples(path, spec, samples, false);
    }
}

}  // namespace vellora_render

// Reading through the general image library: headers, and pixels read as floating point and made
// 8 or 16-bit straight-alpha samples (float_samples.h).
#include <vector>

#include <OpenImageIO/imageio.h>

#include "renderer/imagefiles/oiio/module/float_samples.h"
#include "renderer/imagefiles/oiio/module/oiio_codec_parts.h"
#include "renderer/imagefiles/oiio/module/tiff_data_check.h"

namespace vellora_render {

namespace {

namespace oiio = OIIO;

std::unique_ptr<oiio::ImageInput> openInput(const std::string &path, std::string *error) {
    oiio::ImageSpec config;
    // Colour stored straight is handed over as stored (the image library's contract); colour stored
    // associated with alpha is handed over associated, and made straight here.
    config.attribute("oiio:UnassociatedAlpha", 1);
    std::unique_ptr<oiio::ImageInput> in = oiio::ImageInput::open(path, &config);
    if (!in) *error = failure(oiio::geterror());
    return in;
}

// Asked for unassociated alpha, the library marks what it hands over as stored straight.
bool storesAssociated(const oiio::ImageSpec &spec) {
    return spec.alpha_channel >= 0 && spec.alpha_channel < spec.nchannels &&
           spec.get_int_attribute("oiio:UnassociatedAlpha", 0) == 0;
}

bool floatingPoint(const oiio::TypeDesc &format) {
    return format.basetype == oiio::TypeDesc::FLOAT || format.basetype == oiio::TypeDesc::HALF ||
           format.basetype == oiio::TypeDesc::DOUBLE;
}

// What the file's values are, for the note on what the render did to them.
const char *heldValues(const oiio::TypeDesc &format) {
    if (floatingPoint(format)) return "floating-point values";
    return format.size() > 2 ? "32-bit samples" : format.size() > 1 ? "16-bit samples" : "8-bit samples";
}

// The steps the render really has, against which the file's values are checked: the host's
// 0..32768 at 16 bits, 0..255 at 8. 8 and 16-bit samples map onto a 16-bit render as documented (to
// the nearest host value, and back exactly), so only finer samples are checked there.
float renderSteps(const oiio::TypeDesc &format, bool sixteen) {
    if (!sixteen) return 255.0f;
    return floatingPoint(format) || format.size() > 2 ? 32768.0f : 0.0f;
}

}  // namespace

std::string oiioReadHeader(const std::string &path, FileHeader *header) {
    std::string error;
    const std::unique_ptr<oiio::ImageInput> in = openInput(path, &error);
    if (!in) return error;
    if (in->has_error()) return failure(in->geterror());
    // The library fills what a damaged TIFF lacks with zeros, silently: checked before the pixels of
    // the size the header claims are allocated.
    if (std::string(in->format_name()) == "tiff") {
        if (std::string shortfall = tiffDataShortfall(path); !shortfall.empty()) return shortfall;
    }
    const oiio::ImageSpec &spec = in->spec();
    header->width = spec.width;
    header->height = spec.height;
    header->channels = spec.nchannels;
    header->moreThanEightBits = spec.format.size() > 1 || spec.format.basetype == oiio::TypeDesc::FLOAT;
    header->associatedAlpha = storesAssociated(spec);
    return "";
}

std::string oiioRead(const std::string &path, bool sixteen, DecodedImage *image) {
    std::string error;
    const std::unique_ptr<oiio::ImageInput> in = openInput(path, &error);
    if (!in) return error;
    const oiio::ImageSpec &spec = in->spec();
    image->width = spec.width;
    image->height = spec.height;
    image->channels = spec.nchannels;
    image->alphaChannel = spec.alpha_channel;
    image->sixteen = sixteen;
    image->allocate();
    std::vector<float> values(image->sampleCount());
    if (!in->read_image(0, 0, 0, spec.nchannels, oiio::TypeDesc::FLOAT, values.data()) || in->has_error())
        return failure(in->geterror());
    FloatLayout layout;
    layout.channels = spec.nchannels;
    layout.alphaChannel = spec.alpha_channel < spec.nchannels ? spec.alpha_channel : -1;
    layout.associated = layout.alphaChannel >= 0 && storesAssociated(spec);
    layout.renderSteps = renderSteps(spec.format, sixteen);
    image->range.held = heldValues(spec.format);
    quantiseFloats(values.data(), static_cast<std::size_t>(spec.width) * static_cast<std::size_t>(spec.height), layout,
                   image);
    return "";
}

}  // namespace vellora_render

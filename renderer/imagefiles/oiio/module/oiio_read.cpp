// Reading through the general image library: headers and pixels as 8 or 16-bit samples.
#include <OpenImageIO/imageio.h>

#include "renderer/imagefiles/oiio/module/oiio_codec_parts.h"

namespace vellora_render {

namespace {

namespace oiio = OIIO;

std::unique_ptr<oiio::ImageInput> openInput(const std::string &path, std::string *error) {
    oiio::ImageSpec config;
    config.attribute("oiio:UnassociatedAlpha", 1);  // straight colour, never premultiplied
    std::unique_ptr<oiio::ImageInput> in = oiio::ImageInput::open(path, &config);
    if (!in) *error = failure(oiio::geterror());
    return in;
}

}  // namespace

std::string oiioReadHeader(const std::string &path, FileHeader *header) {
    std::string error;
    const std::unique_ptr<oiio::ImageInput> in = openInput(path, &error);
    if (!in) return error;
    const oiio::ImageSpec &spec = in->spec();
    header->width = spec.width;
    header->height = spec.height;
    header->channels = spec.nchannels;
    header->moreThanEightBits = spec.format.size() > 1 || spec.format.basetype == oiio::TypeDesc::FLOAT;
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
    if (!in->read_image(0, 0, 0, spec.nchannels, sixteen ? oiio::TypeDesc::UINT16 : oiio::TypeDesc::UINT8,
                        image->samples.get()))
        return failure(in->geterror());
    return "";
}

}  // namespace vellora_render

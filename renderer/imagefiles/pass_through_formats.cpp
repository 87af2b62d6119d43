#include "renderer/imagefiles/pass_through_formats.h"

namespace vellora_render {

namespace {

struct Format {
    const char *name;
    bool keepsEightBits, keepsSixteenBits;
    const char *why;  // for a format that keeps neither, why not
    // Files that carry no mark of how their colour relates to alpha: the image library hands them
    // over as associated, and the tool would divide its own straight colour by alpha on reading them
    // back. why then names the format.
    bool unmarkedAlpha = false;
};

const char kUnmarkedAlpha[] = " files do not say how colour relates to alpha and are read as associated, so colour "
                              "written as the render holds it would not read back as it went out";

const Format kFormats[] = {
    {"png", true, true, ""},
    {"tiff", true, true, ""},
    {"openexr", true, true, ""},  // half floats, colour associated as the format means it
    {"targa", true, false, ""},
    {"jpeg", false, false, "JPEG stores no alpha and compresses with loss"},
    {"gif", false, false, "GIF keeps alpha only on or off, in 256 colours at most"},
    {"heif", false, false, "HEIF and AVIF compress with loss: colour and alpha move"},
    {"webp", false, false,
     "the image library's WebP writer divides colour by alpha before encoding, in its lossless mode too, so "
     "colour changes wherever alpha is below 1"},
    {"jpeg2000", false, false, "the image library's JPEG 2000 writer changes colour wherever alpha is below 1"},
    {"bmp", false, false, "BMP", true},
    {"dpx", false, false, "DPX", true},
    {"sgi", false, false, "SGI", true},
    {"rla", false, false, "RLA", true},
    {"ico", false, false, "ICO", true},
    {"iff", false, false, "IFF", true},
    {"fits", false, false, "FITS files do not mark alpha: it would read back as a fourth colour channel"},
    {"hdr", false, false, "the HDR format stores no alpha"},
    {"pnm", false, false, "the PNM formats store no alpha"},
    {"zfile", false, false, "the Zfile format stores one channel of depth, no colour"},
};

}  // namespace

std::string passThroughRefusal(const std::string &format, bool deep) {
    const Format *known = nullptr;
    for (const Format &f : kFormats)
        if (format == f.name) known = &f;
    if (known != nullptr && (deep ? known->keepsSixteenBits : known->keepsEightBits)) return "";
    if (known != nullptr && known->keepsEightBits)
        return "the " + format + " format stores 8 bits a channel and the render is 16-bit: add --depth 8, or write "
               "png, tif or exr";
    std::string why = "the " + format + " format is not one known to keep colour and alpha as they pass through";
    if (known != nullptr) why = std::string(known->why) + (known->unmarkedAlpha ? kUnmarkedAlpha : "");
    return why + "; write png, tif, tga or exr";
}

}  // namespace vellora_render

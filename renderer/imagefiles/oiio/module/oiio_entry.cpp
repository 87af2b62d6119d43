// The image library module's one export: its functions, found by name after the module is loaded.
#include "renderer/imagefiles/oiio/module/oiio_codec_parts.h"

extern "C" __attribute__((visibility("default"))) const vellora_render::OiioCodec *velloraOiioCodec() {
    static const vellora_render::OiioCodec codec{vellora_render::oiioReadHeader, vellora_render::oiioRead,
                                                 vellora_render::oiioFormat, vellora_render::oiioEncode,
                                                 vellora_render::oiioWriteByName};
    return &codec;
}

#include "headless/mask_suite.h"

#include "headless/path_suites.h"
#include "headless/raster/scan_conversion.h"

namespace headless {

namespace {

// The outline comes by the address of the handle the module checked out.
PF_Err maskWorldWithPath(PF_ProgPtr ref, PF_PathOutlinePtr *mask, PF_FpLong featherX, PF_FpLong featherY,
                         PF_Boolean invert, PF_FpLong opacity, PF_Quality quality, PF_EffectWorld *worldP,
                         PF_Rect *box) {
    return hostCall(ref, "PF_MaskWorldWithPath", [&](HostCall &call) -> PF_Err {
        if (!mask) return PF_Err_BAD_CALLBACK_PARAM;
        const _PF_PathOutline *outline = liveOutline(call, *mask);
        if (!outline) return PF_Err_BAD_CALLBACK_PARAM;
        MaskDrawing how;
        how.invert = invert != 0;
        how.opacity = opacity;
        how.quality = quality;
        const PF_Err err = maskWorldWithOutline(outline->outline, featherX, featherY, how, worldP, box);
        if (err == PF_Err_NONE) call.services().mattes.keep(*worldP);
        return err;
    });
}

const PF_MaskSuite1 kMaskSuite = {maskWorldWithPath};

}  // namespace

const PF_MaskSuite1 &maskSuite() { return kMaskSuite; }

}  // namespace headless

#include "headless/mask_suite.h"

#include "headless/path_suites.h"
#include "headless/raster/scan_conversion.h"
#include "headless/reduced_resolution.h"
#include "headless/render_request.h"

namespace headless {

namespace {

// The host draws its masks at the resolution being rendered: the outline, in layer pixels, goes onto
// the reduced grid of the worlds.
// At full resolution the outline is drawn as it is; otherwise a scaled copy is kept in `scaled`.
double gridScale(const PF_RationalScale &scale) { return static_cast<double>(scale.num) / scale.den; }

const MaskOutline &outlineOnRenderGrid(const HostCall &call, const MaskOutline &outline, MaskOutline &scaled) {
    const RenderRequest *request = call.request();
    if (!request || (isFullResolution(request->downsample_x) && isFullResolution(request->downsample_y)))
        return outline;
    scaled = scaledOutline(outline, gridScale(request->downsample_x), gridScale(request->downsample_y));
    return scaled;
}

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
        MaskOutline scaled;
        const MaskOutline &drawn = outlineOnRenderGrid(call, outline->outline, scaled);
        const PF_Err err = maskWorldWithOutline(drawn, featherX, featherY, how, worldP, box);
        if (err == PF_Err_NONE) call.services().mattes.keep(*worldP);
        return err;
    });
}

const PF_MaskSuite1 kMaskSuite = {maskWorldWithPath};

}  // namespace

const PF_MaskSuite1 &maskSuite() { return kMaskSuite; }

}  // namespace headless

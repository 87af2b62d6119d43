// What a caller asks of one command: the in_data fields a real host varies from frame to frame, the
// control values that differ from the module's defaults, and the masks of the layer.
#pragma once

#include <atomic>
#include <functional>
#include <memory>

#include "headless/param_overrides.h"
#include "hostapi/effect_api.h"

namespace headless {

// The masks of the layer being rendered, as the host keeps them; defined with the path suites.
struct LayerMasks;

struct RenderRequest {
    // The frame's time is current_time / time_scale seconds.
    A_long current_time = 0;
    A_long time_step = 1;
    A_long local_time_step = 1;
    A_long total_time = 240;
    A_u_long time_scale = 24;

    PF_Quality quality = PF_Quality_HI;
    PF_RationalScale downsample_x{1, 1};
    PF_RationalScale downsample_y{1, 1};
    PF_RationalScale pixel_aspect_ratio{1, 1};
    A_long output_origin_x = 0;
    A_long output_origin_y = 0;

    // false hands the module a null in_data->pica_basicP.
    bool offerBasicSuite = true;

    ParamOverrides overrides;

    // With masks, a path control starts at its default choice (its dephault, 1 = the first mask);
    // without, at 0 (no mask), as on a layer that has none. Overrides win either way.
    std::shared_ptr<const LayerMasks> masks;

    // The user's wish to stop: while it is set, abort and progress answer PF_Interrupt_CANCEL (an
    // injected fault answers with its own code). onProgress hears every progress call the module
    // makes, on the thread that renders. An offer turned off leaves that slot null.
    const std::atomic<bool> *stop = nullptr;
    std::function<void(A_long current, A_long total)> onProgress;
    bool offerAbort = true;
    bool offerProgress = true;
};

}  // namespace headless

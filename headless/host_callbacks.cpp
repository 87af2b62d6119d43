#include "headless/host_callbacks.h"

#include "headless/host.h"
#include "headless/host_call.h"
#include "headless/world_copy.h"

namespace headless {

namespace {

PF_Err addParam(PF_ProgPtr ref, A_long index, PF_ParamDef *def) {
    return hostCall(ref, "add_param", [&](HostCall &call) -> PF_Err {
        if (call.addedParams == nullptr || def == nullptr || index != -1) return PF_Err_BAD_CALLBACK_PARAM;
        call.addedParams->push_back(*def);
        return PF_Err_NONE;
    });
}

PF_Err copy(PF_ProgPtr ref, PF_EffectWorld *src, PF_EffectWorld *dst, PF_Rect *src_r, PF_Rect *dst_r) {
    return hostCall(ref, "copy", [&](HostCall &) -> PF_Err {
        if (src == nullptr || dst == nullptr) return PF_Err_BAD_CALLBACK_PARAM;
        return copyWorldPixels(*src, *dst, src_r, dst_r);
    });
}

PF_Err newWorld(PF_ProgPtr ref, A_long width, A_long height, PF_NewWorldFlags flags, PF_EffectWorld *world) {
    return hostCall(ref, "new_world",
                    [&](HostCall &call) { return call.host().worlds().make(width, height, flags, world); });
}

PF_Err disposeWorld(PF_ProgPtr ref, PF_EffectWorld *world) {
    return hostCall(ref, "dispose_world", [&](HostCall &call) { return call.host().worlds().dispose(world); });
}

PF_UtilCallbacks gUtilCallbacks = {copy, newWorld, disposeWorld};

}  // namespace

PF_InteractCallbacks interactCallbacks() { return PF_InteractCallbacks{addParam}; }

PF_UtilCallbacks *utilCallbacks() { return &gUtilCallbacks; }

}  // namespace headless

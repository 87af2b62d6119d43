#include "headless/host_callbacks.h"

#include "headless/host_call.h"
#include "headless/render_request.h"
#include "headless/unimplemented_slots.h"
#include "headless/world_copy.h"

namespace headless {

namespace {

PF_Err addParam(PF_ProgPtr ref, A_long index, PF_ParamDef *def) {
    return hostCall(ref, "add_param", [&](HostCall &call) -> PF_Err {
        // addedParams is null outside Params Setup, so a late add_param ends here instead of
        // writing through it.
        if (call.addedParams == nullptr || def == nullptr || index != -1) return PF_Err_BAD_CALLBACK_PARAM;
        call.addedParams->push_back(*def);
        return PF_Err_NONE;
    });
}

PF_Err copy(PF_ProgPtr ref, PF_EffectWorld *src, PF_EffectWorld *dst, PF_Rect *src_r, PF_Rect *dst_r) {
    return hostCall(ref, "copy", [&](HostCall &) -> PF_Err {
        // Only the worlds are required; null rectangles go on to copyWorldPixels() as they are.
        if (src == nullptr || dst == nullptr) return PF_Err_BAD_CALLBACK_PARAM;
        return copyWorldPixels(*src, *dst, src_r, dst_r);
    });
}

PF_Err newWorld(PF_ProgPtr ref, A_long width, A_long height, PF_NewWorldFlags flags, PF_EffectWorld *world) {
    return hostCall(ref, "new_world",
                    [&](HostCall &call) { return call.services().worlds.make(width, height, flags, world); });
}

PF_Err disposeWorld(PF_ProgPtr ref, PF_EffectWorld *world) {
    return hostCall(ref, "dispose_world", [&](HostCall &call) { return call.services().worlds.dispose(world); });
}

// A render asks whether to stop: yes while the request's stop flag is set.
PF_Err stopAnswer(const HostCall &call) {
    const RenderRequest *request = call.request();
    const bool stop = request != nullptr && request->stop != nullptr && request->stop->load();
    return stop ? PF_Interrupt_CANCEL : PF_Err_NONE;
}

PF_Err abortCheck(PF_ProgPtr ref) {
    return hostCall(ref, "abort", [&](HostCall &call) { return stopAnswer(call); });
}

PF_Err progress(PF_ProgPtr ref, A_long current, A_long total) {
    return hostCall(ref, "progress", [&](HostCall &call) {
        const RenderRequest *request = call.request();
        if (request != nullptr && request->onProgress) request->onProgress(current, total);
        return stopAnswer(call);
    });
}

// The tables are laid out slot by slot as the host lays them out: the served slots hold our
// functions, every other slot a function that records being called.
PF_InteractCallbacks makeInteractCallbacks() {
    PF_InteractCallbacks inter{};
    PF_UnusedCallback *slots = reinterpret_cast<PF_UnusedCallback *>(&inter);
    fillUnimplementedSlots(slots, 9, "inter", 0);
    inter.add_param = addParam;
    inter.abort = abortCheck;
    inter.progress = progress;
    return inter;
}

PF_UtilCallbacks makeUtilCallbacks() {
    PF_UtilCallbacks utils{};
    PF_UnusedCallback *slots = reinterpret_cast<PF_UnusedCallback *>(&utils);
    fillUnimplementedSlots(slots, PF_UTIL_CALLBACK_SLOTS, "utils", 0);
    utils.copy = copy;
    utils.new_world = newWorld;
    utils.dispose_world = disposeWorld;
    return utils;
}

}  // namespace

const PF_InteractCallbacks &interactCallbacks() {
    static const PF_InteractCallbacks inter = makeInteractCallbacks();
    return inter;
}

PF_UtilCallbacks *utilCallbacks() {
    // Not const, unlike the table above: callers get a writable pointer to the one shared table.
    static PF_UtilCallbacks utils = makeUtilCallbacks();
    return &utils;
}

}  // namespace headless

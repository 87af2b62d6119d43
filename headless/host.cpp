/*
 * Drives the effect module through its single entry point as a host application does: each command
 * gets a newly filled PF_InData and answers through a PF_OutData. Setup comes first, because the
 * controls gathered in paramsSetup are what renderParams later builds a render's parameter list
 * from. Each function that sends a command keeps a HostCall on its stack for the duration, and its
 * ref is the effect_ref the module sees. The control list and its count are shared between calls
 * and guarded by one mutex.
 */
#include "headless/host.h"

#include <cstring>
#include <stdexcept>

#include "headless/host_call.h"
#include "headless/host_callbacks.h"
#include "headless/host_suites.h"
#include "headless/reduced_resolution.h"

namespace headless {

namespace {
// The effect API version this host speaks.
constexpr A_short kHostApiMajor = 13;
constexpr A_short kHostApiMinor = 29;
constexpr A_long kHostApplicationId = 0x46585443;  // 'FXTC'
}  // namespace

Host::Host(const std::string &modulePath)
    : module_(new LoadedModule(modulePath)), basicSuite_(services_), utils_(*utilCallbacks()) {
    installHostSuites(suites_);
}

Host::~Host() {
    if (!globalSetupSent_) return;
    PF_OutData out{};
    send(PF_Cmd_GLOBAL_SETDOWN, out);
}

// Every byte of the record is set: what this host has no use for (audio, fields, shutter, handles,
// the reserved callback slots) is zero, as a host sends it for an effect without them.
PF_InData Host::makeInData(const RenderRequest &request, PF_ProgPtr ref, const PF_EffectWorld *input) {
    PF_InData in{};
    in.inter = interactCallbacks();
    // The callbacks were copied into this record, so clearing one affects this call alone.
    if (!request.offerAbort) in.inter.abort = nullptr;
    if (!request.offerProgress) in.inter.progress = nullptr;
    in.utils = &utils_;
    in.effect_ref = ref;
    in.quality = request.quality;
    in.version = PF_SpecVersion{kHostApiMajor, kHostApiMinor};
    in.appl_id = kHostApplicationId;
    // paramCount() locks controlsMutex_, which is not recursive, so makeInData must never be
    // called with that lock held.
    in.num_params = paramCount();
    in.current_time = request.current_time;
    in.time_step = request.time_step;
    in.total_time = request.total_time;
    in.local_time_step = request.local_time_step;
    in.time_scale = request.time_scale;
    if (input != nullptr) {
        in.width = input->width;
        in.height = input->height;
        in.extent_hint = PF_Rect{0, 0, input->width, input->height};
    }
    in.output_origin_x = request.output_origin_x;
    in.output_origin_y = request.output_origin_y;
    in.downsample_x = request.downsample_x;
    in.downsample_y = request.downsample_y;
    in.pixel_aspect_ratio = request.pixel_aspect_ratio;
    in.pica_basicP = request.offerBasicSuite ? basicSuite_.suite() : nullptr;
    return in;
}

PF_Err Host::callEffect(PF_Cmd cmd, PF_InData &in, PF_OutData &out, PF_ParamDef *params[],
                        PF_LayerDef *output) {
    return module_->effectMain()(cmd, &in, &out, params, output, nullptr);
}

PF_Err Host::send(PF_Cmd cmd, PF_OutData &out, const RenderRequest &request) {
    HostCall call(services_, &request);
    PF_InData in = makeInData(request, call.ref(), nullptr);
    return callEffect(cmd, in, out, nullptr, nullptr);
}

PF_Err Host::globalSetup(PF_OutData &out, const RenderRequest &request) {
    // Set before sending, so even a global setup that fails is followed by a setdown from the
    // destructor.
    globalSetupSent_ = true;
    return send(PF_Cmd_GLOBAL_SETUP, out, request);
}

PF_Err Host::paramsSetup(PF_OutData &out, const RenderRequest &request) {
    HostCall call(services_, &request);
    std::vector<PF_ParamDef> added;
    // The controls gather in a local list while the module runs; the lock is taken only once it
    // has returned.
    call.addedParams = &added;
    PF_InData in = makeInData(request, call.ref(), nullptr);
    const PF_Err err = callEffect(PF_Cmd_PARAMS_SETUP, in, out, nullptr, nullptr);
    std::lock_guard<std::mutex> lock(controlsMutex_);
    controls_ = added;
    // A failed setup leaves the count at 0, which makes renderParams throw even if some controls
    // were added.
    paramCount_ = err == PF_Err_NONE ? out.num_params : 0;
    return err;
}

PF_Err Host::start() {
    PF_OutData out{};
    if (PF_Err err = globalSetup(out)) return err;
    PF_OutData paramsOut{};
    return paramsSetup(paramsOut);
}

std::string Host::aboutText() {
    PF_OutData out{};
    if (about(out) != PF_Err_NONE) return std::string();
    // The bound keeps the read inside the array when the message fills it without a terminator.
    return std::string(out.return_msg, strnlen(out.return_msg, sizeof out.return_msg));
}

std::vector<PF_ParamDef> Host::controls() const {
    std::lock_guard<std::mutex> lock(controlsMutex_);
    return controls_;
}

A_long Host::paramCount() const {
    std::lock_guard<std::mutex> lock(controlsMutex_);
    return paramCount_;
}

std::vector<PF_ParamDef> Host::renderParams(const RenderRequest &request, const World &input) const {
    // Entry 0 is the input layer, so three controls give four entries, the controls at 1 to 3.
    std::vector<PF_ParamDef> params(1);
    {
        std::lock_guard<std::mutex> lock(controlsMutex_);
        if (paramCount_ == 0) throw std::logic_error("the module's controls are not set up");
        params.insert(params.end(), controls_.begin(), controls_.end());
    }
    params[0].param_type = PF_Param_LAYER;
    params[0].u.ld = input.layer();
    for (PF_ParamDef &def : params) {
        // Without masks the id is 0, which the effect's shape fetch takes as no path chosen.
        if (def.param_type == PF_Param_PATH)
            def.u.path_d.path_id = request.masks ? static_cast<PF_PathID>(def.u.path_d.dephault) : 0;
    }
    // Applied last, so an override wins over the defaults and the path id set above.
    request.overrides.applyTo(params);
    return params;
}

PF_Err Host::render(const RenderRequest &request, World &input, World &output) {
    // At a reduced resolution the effect sees the layer reduced, and in_data keeps the layer's size.
    const bool reduced = !isFullResolution(request.downsample_x) || !isFullResolution(request.downsample_y);
    // Owns the reduced pixels until the effect has returned; layer refers to it.
    const std::unique_ptr<World> reducedInput =
        reduced ? reducedWorld(input, request.downsample_x, request.downsample_y) : nullptr;
    World &layer = reduced ? *reducedInput : input;
    if (reduced && (output.width() != layer.width() || output.height() != layer.height()))
        throw std::invalid_argument("the output world is not the size of the layer at the render's resolution");
    std::vector<PF_ParamDef> params = renderParams(request, layer);
    std::vector<PF_ParamDef *> list;
    // These pointers go into params, which must not grow from here on.
    for (PF_ParamDef &def : params) list.push_back(&def);
    HostCall call(services_, &request);
    PF_InData in = makeInData(request, call.ref(), &layer.layer());
    // Only width and height return to full size: a 200 by 100 layer at half resolution has width
    // 200 but an extent_hint 100 wide.
    in.width = input.width();
    in.height = input.height();
    in.num_params = static_cast<A_long>(params.size());
    PF_OutData out{};
    return callEffect(PF_Cmd_RENDER, in, out, list.data(), &output.layer());
}

}  // namespace headless

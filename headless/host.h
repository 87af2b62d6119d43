// The headless host: loads one module and serves it as the compositing host would.
//
// A Host builds PF_InData and PF_OutData for every command, records the controls the module adds in
// Params Setup, and renders with params[] made of those defaults plus the request's overrides. It
// offers its suites through a basic suite of its own (see SuiteRegistry and host_suites.h), counts
// and can fail any host call (FaultInjector), and keeps every world the module makes (WorldTracker).
// Its callbacks and suites reach these through HostServices (host_services.h), never the Host.
//
// Several threads may render at once on one Host, each with its own request and worlds. Setup
// commands are not meant to overlap renders.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "headless/basic_suite_slot.h"
#include "headless/fault_injector.h"
#include "headless/host_services.h"
#include "headless/matte_copy.h"
#include "headless/matte_keeper.h"
#include "headless/module_loader.h"
#include "headless/render_request.h"
#include "headless/suite_registry.h"
#include "headless/world.h"
#include "headless/world_tracker.h"

namespace headless {

class Host {
public:
    // Loads the module (std::runtime_error when it cannot) and registers the host's suites.
    explicit Host(const std::string &modulePath);
    // Sends Global Setdown when Global Setup was sent.
    ~Host();
    Host(const Host &) = delete;
    Host &operator=(const Host &) = delete;

    const LoadedModule &module() const { return *module_; }
    SuiteRegistry &suites() { return suites_; }
    FaultInjector &faults() { return faults_; }
    WorldTracker &worlds() { return worlds_; }
    // The view of these that the host's callbacks and suites receive through their HostCall.
    HostServices &services() { return services_; }
    // What the module finds in in_data->pica_basicP and in_data->utils.
    SPBasicSuite *basicSuite() const { return basicSuite_.suite(); }
    PF_UtilCallbacks *utils() { return &utils_; }

    // Sends one command with no params[] and no output world. out is passed as it is: the host
    // itself writes nothing into it.
    PF_Err send(PF_Cmd cmd, PF_OutData &out, const RenderRequest &request = RenderRequest());
    PF_Err about(PF_OutData &out) { return send(PF_Cmd_ABOUT, out); }
    PF_Err globalSetup(PF_OutData &out, const RenderRequest &request = RenderRequest());
    // Records the controls added; on success also the num_params the module reports.
    PF_Err paramsSetup(PF_OutData &out, const RenderRequest &request = RenderRequest());

    // Global Setup then Params Setup, each with a zeroed out_data, as a host does on first use.
    PF_Err start();
    // The About text the module returns (empty when it fails).
    std::string aboutText();

    // The controls added by the last Params Setup, in order (the first one is params[1]).
    std::vector<PF_ParamDef> controls() const;
    // num_params of the last successful Params Setup; 0 before.
    A_long paramCount() const;

    // The params[] a render of input would receive: params[0] the input layer, then the recorded
    // controls with the request's settings. std::logic_error before a successful Params Setup,
    // std::invalid_argument for an override that names no control of its type.
    std::vector<PF_ParamDef> renderParams(const RenderRequest &request, const World &input) const;
    // Sends PF_Cmd_RENDER with renderParams() and output as the output world. input is the layer at
    // full resolution; with a request's downsample factors other than 1/1 the host reduces it
    // (reduced_resolution.h) and output must be of the reduced size (std::invalid_argument when it
    // is not, or when the host cannot use the factors). in_data->width / height are the layer's.
    PF_Err render(const RenderRequest &request, World &input, World &output);

    // With keeping on, every matte MaskWorldWithPath scan-converts is copied after the conversion, so
    // a tool can show what the module read; off by default, as the copy costs a pass over the world.
    void setKeepMattes(bool keep) { mattes_.setKeeping(keep); }
    // The last matte kept; false when none was.
    bool lastMatte(MatteCopy *matte) const { return mattes_.last(matte); }

private:
    PF_InData makeInData(const RenderRequest &request, PF_ProgPtr ref, const PF_EffectWorld *input);
    PF_Err callEffect(PF_Cmd cmd, PF_InData &in, PF_OutData &out, PF_ParamDef *params[], PF_LayerDef *output);

    std::unique_ptr<LoadedModule> module_;
    SuiteRegistry suites_;
    FaultInjector faults_;
    WorldTracker worlds_;
    MatteKeeper mattes_;
    HostServices services_{suites_, faults_, worlds_, mattes_};
    BasicSuiteSlot basicSuite_;
    PF_UtilCallbacks utils_;

    mutable std::mutex controlsMutex_;
    std::vector<PF_ParamDef> controls_;
    A_long paramCount_ = 0;
    bool globalSetupSent_ = false;
};

}  // namespace headless

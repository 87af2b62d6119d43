// What effect_ref points at: one command in flight on one Host.
//
// The host's callbacks and suite functions are plain C functions; the effect_ref they receive leads
// back to the services of the Host (see host_services.h) and to the request of the command being
// served, so that several renders may run at once on one Host, each with its own request.
//
// Every host function should be written through hostCall(), which looks the call up, counts it,
// applies an injected fault and keeps exceptions inside the host:
//
//     PF_Err myCall(PF_ProgPtr ref, ...) {
//         return headless::hostCall(ref, "myCall", [&](headless::HostCall &call) { ...; return err; });
//     }
#pragma once

#include <cstdint>
#include <new>
#include <string>
#include <vector>

#include "headless/host_services.h"
#include "hostapi/effect_api.h"

namespace headless {

struct RenderRequest;

class HostCall {
public:
    // request may be null for commands that carry none (about, setup).
    HostCall(HostServices &services, const RenderRequest *request);
    ~HostCall();
    HostCall(const HostCall &) = delete;
    HostCall &operator=(const HostCall &) = delete;

    PF_ProgPtr ref() { return reinterpret_cast<PF_ProgPtr>(this); }
    HostServices &services() const { return services_; }
    const RenderRequest *request() const { return request_; }

    // Where add_param records the controls during Params Setup; null in any other command.
    std::vector<PF_ParamDef> *addedParams = nullptr;

private:
    static constexpr std::uint32_t kLive = 0x48435631;  // 'HCV1'
    std::uint32_t tag_;
    HostServices &services_;
    const RenderRequest *request_;

    friend HostCall *hostCallFrom(PF_ProgPtr ref);
};

// The call an effect_ref stands for, or null when it is not a live call of any Host.
HostCall *hostCallFrom(PF_ProgPtr ref);

// Counts the named call on its Host and applies an injected fault (see FaultInjector).
PF_Err enterHostCall(HostCall &call, const std::string &name);

// Runs body(HostCall&) for the named host function: an unknown effect_ref is answered with
// PF_Err_BAD_CALLBACK_PARAM, an injected fault with its code, and nothing is thrown into the module
// (memory exhaustion becomes PF_Err_OUT_OF_MEMORY, anything else PF_Err_INTERNAL_STRUCT_DAMAGED).
template <typename Body>
PF_Err hostCall(PF_ProgPtr ref, const char *name, Body &&body) {
    try {
        HostCall *call = hostCallFrom(ref);
        if (call == nullptr) return PF_Err_BAD_CALLBACK_PARAM;
        if (PF_Err err = enterHostCall(*call, name)) return err;
        return body(*call);
    } catch (const std::bad_alloc &) {
        return PF_Err_OUT_OF_MEMORY;
    } catch (...) {
        return PF_Err_INTERNAL_STRUCT_DAMAGED;
    }
}

}  // namespace headless

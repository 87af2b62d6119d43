#include "headless/host_call.h"

namespace headless {

HostCall::HostCall(HostServices &services, const RenderRequest *request)
    : tag_(kLive), services_(services), request_(request) {}

// Written through volatile so that the store survives as the object dies: a late call with a stale
// effect_ref then finds no live call.
HostCall::~HostCall() { *const_cast<volatile std::uint32_t *>(&tag_) = 0; }

HostCall *hostCallFrom(PF_ProgPtr ref) {
    HostCall *call = reinterpret_cast<HostCall *>(ref);
    if (call == nullptr || call->tag_ != HostCall::kLive) return nullptr;
    return call;
}

PF_Err enterHostCall(HostCall &call, const std::string &name) { return call.services().faults.enter(name); }

}  // namespace headless

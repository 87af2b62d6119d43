// What the host's callbacks and suite functions may reach of the Host that serves them: its suite
// registry, its fault injector, the worlds it keeps and its matte keeper. The Host owns these and
// hands each call this view of them (HostCall::services()), so the pieces the Host is built from
// never reach back into the whole Host.
#pragma once

#include "headless/fault_injector.h"
#include "headless/matte_keeper.h"
#include "headless/suite_registry.h"
#include "headless/world_tracker.h"

namespace headless {

struct HostServices {
    SuiteRegistry &suites;
    FaultInjector &faults;
    WorldTracker &worlds;
    MatteKeeper &mattes;
};

}  // namespace headless

// Every suite a headless host offers, registered once per Host.
//
// A suite written in its own file (a table of functions built with hostCall(), see host_call.h)
// joins by one line in installHostSuites().
#pragma once

#include "headless/suite_registry.h"

namespace headless {

void installHostSuites(SuiteRegistry &registry);

}  // namespace headless

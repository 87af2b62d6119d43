#include "headless/host_suites.h"

#include "headless/fill_matte.h"

namespace headless {

void installHostSuites(SuiteRegistry &registry) {
    registry.add(kPFFillMatteSuite, kPFFillMatteSuiteVersion2, &fillMatteSuite());
}

}  // namespace headless

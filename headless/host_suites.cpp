/*
 * Gives a registry the addresses of four function tables, each under the name and version passed
 * with it, which is how a suite becomes available to modules.
 */
#include "headless/host_suites.h"

#include "headless/fill_matte.h"
#include "headless/mask_suite.h"
#include "headless/path_suites.h"

namespace headless {

void installHostSuites(SuiteRegistry &registry) {
    registry.add(kPFFillMatteSuite, kPFFillMatteSuiteVersion2, &fillMatteSuite());
    registry.add(kPFPathQuerySuite, kPFPathQuerySuiteVersion1, &pathQuerySuite());
    registry.add(kPFPathDataSuite, kPFPathDataSuiteVersion1, &pathDataSuite());
    registry.add(kMaskSuiteName, kMaskSuiteVersion, &maskSuite());
}

}  // namespace headless

// vellora-render: drives the effect module through the headless host from the command line.
#include <exception>
#include <iostream>
#include <memory>
#include <string>

#include "headless/host.h"
#include "tools/about_report.h"
#include "tools/cli_options.h"
#include "tools/controls_report.h"
#include "tools/exit_codes.h"
#include "tools/usage_text.h"

using namespace vellora_render;

namespace {

// The build must define the macro as a string literal; the path serves both as the parser's
// default and in the help text.
const char kDefaultModule[] = VELLORA_DEFAULT_MODULE;

int fail(const std::string &message) {
    std::cerr << "vellora-render: " << message << '\n';
    return kExitFailure;
}

// One host serves both reports, About first when both are asked for. The first failure ends the
// run with the failure status.
int run(const CliOptions &options) {
    std::unique_ptr<headless::Host> host;
    try {
        host.reset(new headless::Host(options.modulePath));
    } catch (const std::exception &e) {
        return fail(e.what());
    }
    if (options.about) {
        if (PF_Err err = printAbout(*host, std::cout)) return fail("About failed with error " + std::to_string(err));
    }
    if (options.controls) {
        // The effect is set up only for the controls report, and must be before printControls asks
        // for them; About runs without it.
        if (PF_Err err = host->start()) return fail("setting up the effect failed with error " + std::to_string(err));
        printControls(*host, std::cout);
    }
    // Output is buffered, so a full disk may show only at this flush; without the check the run
    // would still report success.
    return std::cout.flush() ? kExitSuccess : fail("cannot write the output");
}

}  // namespace

int main(int argc, char **argv) {
    try {
        const CliOptions options = parseCommandLine(argc, argv, kDefaultModule);
        // Help is answered before the host is created, so it works even when no module can be
        // loaded.
        if (options.help) {
            std::cout << usageText(kDefaultModule);
            return kExitSuccess;
        }
        return run(options);
    } catch (const UsageError &e) {
        std::cerr << "vellora-render: " << e.what() << "\n"
                  << "usage: vellora-render [--module PATH] (--about | --controls | --help)\n";
        return kExitUsage;
    } catch (const std::exception &e) {
        return fail(e.what());
    } catch (...) {
        return fail("unexpected failure");
    }
}

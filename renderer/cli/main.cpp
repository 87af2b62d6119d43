// vellora-render: drives the effect module through the headless host from the command line.
#include <chrono>
#include <exception>
#include <iostream>
#include <memory>
#include <new>
#include <string>

#include "headless/host.h"
#include "renderer/cli/about_report.h"
#include "renderer/cli/cli_options.h"
#include "renderer/cli/controls_report.h"
#include "renderer/cli/error_text.h"
#include "renderer/cli/frame_stop.h"
#include "renderer/cli/exit_codes.h"
#include "renderer/imagefiles/input_error.h"
#ifndef _WIN32
#include "renderer/imagefiles/linux/companion_files.h"
#include "renderer/imagefiles/linux/interrupt_cleanup.h"
#else
#include "renderer/imagefiles/windows/console_stop.h"
#endif
#include "renderer/cli/render_run.h"
#include "renderer/cli/usage_text.h"

using namespace vellora_render;

namespace {

// Windows looks for a bare module name in the program's folder first; elsewhere the module is found
// from the program's own file, in the installed layout or the build tree's.
std::string defaultModule() {
#ifdef _WIN32
    return VELLORA_DEFAULT_MODULE;
#else
    return companionFile(VELLORA_DEFAULT_MODULE, "../modules");
#endif
}

int fail(const std::string &message) {
    std::cerr << "vellora-render: " << message << '\n';
    return kExitFailure;
}

int run(const CliOptions &options) {
    // The headless host's checks on its worlds (guard bands written and scanned, scratch worlds filled
    // with a pattern) are for the tests, which read their findings; the renderer never does, and a
    // real host pays none of it. A correct module draws the same pixels either way.
    headless::setWorldChecks(false);
    std::unique_ptr<headless::Host> host;
    try {
        host.reset(new headless::Host(options.modulePath));
    } catch (const std::exception &e) {
        return fail(e.what());
    }
    if (options.about) {
        if (PF_Err err = printAbout(*host, std::cout)) return fail("About failed with error " + describeError(err));
    }
    const bool render = !options.input.empty();
    if (options.controls || render) {
        if (PF_Err err = host->start()) return fail("setting up the effect failed with error " + describeError(err));
    }
    if (options.controls) printControls(*host, std::cout);
    if (!std::cout.flush()) return fail("cannot write the output");
    return render ? runRender(*host, options) : kExitSuccess;
}

int usageFailure(const std::string &message) {
    std::cerr << "vellora-render: " << message << "\n"
              << shortUsage() << "(vellora-render --help for more)\n";
    return kExitUsage;
}

}  // namespace

int main(int argc, char **argv) {
    // A frame stops at the effect's next check, far within this.
    void (*const stopFrames)() = [] { stopFramesUnderway(std::chrono::seconds(2)); };
#ifndef _WIN32
    // Before any thread starts, so that every thread leaves the stopping signals to the cleanup.
    installInterruptCleanup();
    setBeforeCleanup(stopFrames);
#else
    // A failed write removes its own temporary file; there is no other cleanup.
    installConsoleStop(stopFrames);
#endif
    try {
        const std::string module = defaultModule();
        const CliOptions options = parseCommandLine(argc, argv, module);
        if (options.help || options.version) {
            std::cout << (options.help ? usageText(module) : "vellora-render " VELLORA_VERSION "\n");
            return std::cout.flush() ? kExitSuccess : kExitFailure;
        }
        return run(options);
    } catch (const UsageError &e) {
        return usageFailure(e.what());
    } catch (const InputError &e) {
        return fail(e.what());
    } catch (const std::bad_alloc &) {
        return fail("not enough memory");
    } catch (const std::exception &e) {
        return fail(e.what());
    } catch (...) {
        return fail("unexpected failure");
    }
}

/*
 * Builds the whole help text as one string, with the default module path passed in by the caller.
 */
#include "tools/usage_text.h"

namespace vellora_render {

std::string usageText(const std::string &defaultModule) {
    // The usage line is also printed by main's UsageError handler, so a new option has to be added
    // in both places. The exit statuses at the end must likewise agree with the exit code
    // constants.
    return "usage: vellora-render [--module PATH] (--about | --controls | --help)\n"
           "\n"
           "Loads the Vellora effect module into the headless host and talks to it through its entry\n"
           "point, as the compositing host does.\n"
           "\n"
           "  --module PATH  the effect module to load (default: " + defaultModule + ")\n"
           "  --about        print the effect's About text\n"
           "  --controls     print the controls the effect declares: index, name, type, range, default\n"
           "  -h, --help     print this help\n"
           "\n"
           "Exit status: 0 on success, 1 when the module cannot be loaded or fails, 2 for a usage error.\n";
}

}  // namespace vellora_render

/*
 * Parses argv in one pass into a CliOptions. Each argument is an operand or an option; an option
 * is looked up by name in two tables, whose entries write straight into the result. Checks on the
 * command line as a whole wait until every argument has been read. Failures leave as UsageError.
 */
#include "tools/cli_options.h"

#include <cstddef>
#include <functional>
#include <map>

namespace vellora_render {

namespace {

// The options that stand alone.
const std::map<std::string, std::function<void(CliOptions &)>> &flags() {
    static const std::map<std::string, std::function<void(CliOptions &)>> table = {
        {"--help", [](CliOptions &o) { o.help = true; }},
        {"-h", [](CliOptions &o) { o.help = true; }},
        {"--about", [](CliOptions &o) { o.about = true; }},
        {"--controls", [](CliOptions &o) { o.controls = true; }},
    };
    return table;
}

// The options that take a value.
const std::map<std::string, std::function<void(CliOptions &, const std::string &)>> &valued() {
    static const std::map<std::string, std::function<void(CliOptions &, const std::string &)>> table = {
        {"--module", [](CliOptions &o, const std::string &v) { o.modulePath = v; }},
    };
    return table;
}

class ArgumentReader {
public:
    ArgumentReader(int argc, const char *const argv[]) : argc_(argc), argv_(argv) {}
    bool done() const { return next_ >= argc_; }
    // Call only when done() is false. A null entry reads as an empty string.
    std::string take() { return argv_[next_++] ? argv_[next_ - 1] : ""; }
    std::string takeValueOf(const std::string &option) {
        if (done()) throw UsageError(option + " needs a value");
        return take();
    }

private:
    int argc_;
    const char *const *argv_;
    int next_ = 1;
};

void readOption(const std::string &arg, ArgumentReader &reader, CliOptions &options) {
    const std::size_t equals = arg.find('=');
    // Splits at the first '=' only: --module=a=b gives the value a=b. Without '=', equals is npos
    // and substr keeps the whole argument.
    const std::string name = arg.substr(0, equals);
    auto withValue = valued().find(name);
    if (withValue != valued().end()) {
        // The next argument is taken even if it starts with a dash, so "--module --about" sets the
        // path to --about.
        const std::string value = equals == std::string::npos ? reader.takeValueOf(name) : arg.substr(equals + 1);
        if (value.empty()) throw UsageError(name + " needs a value");
        withValue->second(options, value);
        return;
    }
    auto flag = flags().find(name);
    if (flag == flags().end()) throw UsageError("unknown option " + name);
    if (equals != std::string::npos) throw UsageError(name + " takes no value");
    flag->second(options);
}

}  // namespace

CliOptions parseCommandLine(int argc, const char *const argv[], const std::string &defaultModule) {
    CliOptions options;
    options.modulePath = defaultModule;
    ArgumentReader reader(argc, argv);
    bool optionsEnded = false;
    while (!reader.done()) {
        const std::string arg = reader.take();
        if (!optionsEnded && arg == "--") {
            // Only the first "--" is dropped; a second one becomes an operand, as does a lone "-".
            optionsEnded = true;
        } else if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
            readOption(arg, reader, options);
        } else {
            options.positional.push_back(arg);
        }
    }
    // Help wins over stray operands and an otherwise empty request, but a bad option has already
    // thrown by now.
    if (options.help) return options;
    if (!options.positional.empty()) throw UsageError("unexpected argument " + options.positional.front());
    if (!options.about && !options.controls) throw UsageError("nothing to do");
    return options;
}

}  // namespace vellora_render

/*
 * Turns the argument vector into a CliOptions, or throws UsageError with a message for the user.
 * One pass sorts the arguments into options, applied at once through two lookup tables, and
 * operands, which are kept aside. Only when all are read are the combinations checked, so options
 * may stand before, between or after the operands. With operands the command must be a full
 * render; without them only the informational options are left, and render options are refused.
 */
#include "renderer/cli/cli_options.h"

#include <cstddef>
#include <functional>
#include <map>

#include "renderer/cli/frame_list.h"
#include "renderer/cli/frame_pattern.h"
#include "renderer/cli/pixel_aspect_option.h"
#include "renderer/cli/quoted_input.h"
#include "renderer/cli/resolution_option.h"
#include "renderer/cli/standard_stream_operands.h"
#include "renderer/cli/strict_number.h"

namespace vellora_render {

namespace {

// The bound is inclusive: --jobs 64 is accepted and --jobs 65 is refused.
constexpr long long kMaxJobs = 64;

// A value typed on the command line, repeated in a message only in short.
std::string said(const std::string &value) { return shortened(value, kQuotedInputLimit); }

using Flag = std::function<void(CliOptions &)>;
using Valued = std::function<void(CliOptions &, const std::string &)>;

long long integerOption(const std::string &option, const std::string &value, long long min, long long max) {
    long long n = 0;
    if (!parseInteger(value, min, max, &n))
        throw UsageError(option + " " + said(value) + ": expected a whole number from " + std::to_string(min) +
                         " to " + std::to_string(max));
    return n;
}

// The text must match exactly, so "08" is refused. Depth::Automatic has no spelling here; it stays
// only when the option is not given.
Depth depthOption(const std::string &value) {
    if (value == "8") return Depth::Eight;
    if (value == "16") return Depth::Sixteen;
    throw UsageError("--depth " + said(value) + ": expected 8 or 16");
}

PF_Quality qualityOption(const std::string &value) {
    if (value == "high") return PF_Quality_HI;
    if (value == "draft") return PF_Quality_LO;
    throw UsageError("--quality " + said(value) + ": expected high or draft");
}

PngCompression pngCompressionOption(const std::string &value) {
    if (value == "fast") return PngCompression::Fast;
    if (value == "small") return PngCompression::Small;
    throw UsageError("--png-compression " + said(value) + ": expected fast or small");
}

const std::map<std::string, Flag> &flags() {
    static const std::map<std::string, Flag> table = {
        {"--help", [](CliOptions &o) { o.help = true; }},
        {"-h", [](CliOptions &o) { o.help = true; }},
        {"--about", [](CliOptions &o) { o.about = true; }},
        {"--controls", [](CliOptions &o) { o.controls = true; }},
        {"--version", [](CliOptions &o) { o.version = true; }},
        {"--skip-existing", [](CliOptions &o) { o.skipExisting = true; }},
        {"--quiet", [](CliOptions &o) { o.quiet = true; }},
        {"-q", [](CliOptions &o) { o.quiet = true; }},
    };
    return table;
}

const std::map<std::string, Valued> &valued() {
    // --mask and --set append, so repeats add up in the order typed. The other entries assign, so
    // the last one given wins.
    static const std::map<std::string, Valued> table = {
        {"--module", [](CliOptions &o, const std::string &v) { o.modulePath = v; }},
        {"--mask", [](CliOptions &o, const std::string &v) { o.masks.push_back(v); }},
        {"--set", [](CliOptions &o, const std::string &v) { o.settings.push_back(v); }},
        {"--controls-file", [](CliOptions &o, const std::string &v) { o.controlsFile = v; }},
        {"--depth", [](CliOptions &o, const std::string &v) { o.depth = depthOption(v); }},
        {"--quality", [](CliOptions &o, const std::string &v) { o.quality = qualityOption(v); }},
        {"--frames",
         [](CliOptions &o, const std::string &v) {
             o.frames = parseFrameList(v);
             // Set only once the list has parsed; the checks on OUTPUT go by this mark and not by
             // the list.
             o.sequence = true;
         }},
        {"--fps",
         [](CliOptions &o, const std::string &v) {
             o.fps = parseFrameRate(v);
             // Records that the option was typed, which the rate alone could not show if it equals
             // the default.
             o.fpsGiven = true;
         }},
        {"--jobs", [](CliOptions &o, const std::string &v) { o.jobs = integerOption("--jobs", v, 1, kMaxJobs); }},
        {"--write-matte", [](CliOptions &o, const std::string &v) { o.matteFile = v; }},
        {"--png-compression",
         [](CliOptions &o, const std::string &v) { o.pngCompression = pngCompressionOption(v); }},
        {"--resolution", [](CliOptions &o, const std::string &v) { o.downsample = parseResolution(v); }},
        {"--pixel-aspect", [](CliOptions &o, const std::string &v) { o.pixelAspect = parsePixelAspect(v); }},
    };
    return table;
}

// Hands out the arguments one by one. An option's value comes from the same cursor as the options
// themselves, so a value taken here is never seen again as an option or operand.
class ArgumentReader {
public:
    ArgumentReader(int argc, const char *const argv[]) : argc_(argc), argv_(argv) {}
    bool done() const { return next_ >= argc_; }
    // The condition has already moved next_ on, hence the - 1 for the same entry. A null entry
    // becomes an empty string, since std::string must not be built from null.
    std::string take() { return argv_[next_++] ? argv_[next_ - 1] : ""; }
    std::string takeValueOf(const std::string &option) {
        if (done()) throw UsageError(option + " needs a value");
        return take();
    }

private:
    int argc_;
    const char *const *argv_;
    // Entry 0 is the program's name.
    int next_ = 1;
};

// Accepts "--depth 16" and "--depth=16" alike. Only the first equals sign splits, so "--set=a=b"
// gives --set the value "a=b".
void readOption(const std::string &arg, ArgumentReader &reader, CliOptions &options) {
    const std::size_t equals = arg.find('=');
    const std::string name = arg.substr(0, equals);
    auto withValue = valued().find(name);
    if (withValue != valued().end()) {
        // The separate form takes the next argument whatever it looks like: in "--mask --quiet"
        // the mask is "--quiet".
        const std::string value = equals == std::string::npos ? reader.takeValueOf(name) : arg.substr(equals + 1);
        // Refusing empty values in both forms lets an empty controlsFile or matteFile mean that
        // the option was not given.
        if (value.empty()) throw UsageError(name + " needs a value");
        withValue->second(options, value);
        return;
    }
    auto flag = flags().find(name);
    if (flag == flags().end()) throw UsageError("unknown option " + said(name));
    // Tested after the lookup, so "--quiet=1" is told that it takes no value and "--foo=1" that it
    // is unknown.
    if (equals != std::string::npos) throw UsageError(said(name) + " takes no value");
    flag->second(options);
}

// Needs exactly two operands and a non-empty list, as operands[0] is read without a check. All
// options must have been read before, because --frames, --write-matte and --skip-existing decide
// what is allowed.
void checkRender(CliOptions &options, const std::vector<std::string> &operands) {
    if (operands.size() == 1) throw UsageError("missing OUTPUT after " + operands[0]);
    if (operands.size() > 2) throw UsageError("unexpected argument " + said(operands[2]));
    options.input = operands[0];
    options.output = operands[1];
    checkStandardStreams(StreamUse{options.input, options.output, options.matteFile, options.skipExisting,
                                   options.about || options.controls});
    // A pattern in INPUT makes the render a sequence even without --frames.
    options.footage = FramePattern::looksLikePattern(options.input);
    if (options.footage) {
        FramePattern check(options.input);  // throws for a bad pattern
        if (options.output != kStandardStream && !FramePattern::looksLikePattern(options.output))
            throw UsageError("INPUT " + options.input + " is a sequence, so OUTPUT " + options.output +
                             " needs a frame number too, e.g. out_%04d.png or out_####.png");
    }
    // Three cases remain for OUTPUT: the standard stream needs no pattern, a sequence must have a
    // valid one, and a single image must have none. So "in.png out_####.png" is refused until
    // --frames is added.
    if (options.output == kStandardStream) {
        // a sequence goes out frame after frame
    } else if (options.sequence || options.footage) {
        FramePattern check(options.output);  // throws for a bad pattern
    } else if (FramePattern::looksLikePattern(options.output)) {
        throw UsageError("OUTPUT " + options.output + " has a frame number; give --frames A-B to render a sequence");
    }
}

// Options that only mean something for a render.
void checkNoRenderOptions(const CliOptions &o) {
    // Compares with the defaults, so an option typed with its default value, such as --jobs 1,
    // passes unnoticed; --frames and --fps are caught whatever their value. A new render option
    // needs a term here. --module is not tested and may go with --about.
    if (!o.masks.empty() || !o.settings.empty() || !o.controlsFile.empty() || o.depth != Depth::Automatic ||
        o.quality != PF_Quality_HI || o.sequence || o.fpsGiven || o.jobs != 1 || !o.matteFile.empty() ||
        o.pngCompression != PngCompression::Fast || o.skipExisting || o.downsample.den != 1 ||
        o.pixelAspect.num != 1 || o.pixelAspect.den != 1)
        throw UsageError("render options need INPUT and OUTPUT");
}

}  // namespace

CliOptions parseCommandLine(int argc, const char *const argv[], const std::string &defaultModule) {
    CliOptions options;
    options.modulePath = defaultModule;
    std::vector<std::string> operands;
    ArgumentReader reader(argc, argv);
    bool optionsEnded = false;
    while (!reader.done()) {
        const std::string arg = reader.take();
        // Only the first "--" ends the options; a second one is an operand, like everything after
        // it.
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
            readOption(arg, reader, options);
        } else {
            operands.push_back(arg);
        }
    }
    // Help and version skip the checks below, so stray operands do not matter, but a bad option
    // has already thrown in the loop.
    if (options.help || options.version) return options;
    // --about and --controls may come with a render, which then has to pass the full check.
    if (!operands.empty()) {
        checkRender(options, operands);
    } else {
        checkNoRenderOptions(options);
        if (!options.about && !options.controls) throw UsageError("nothing to do");
    }
    return options;
}

}  // namespace vellora_render

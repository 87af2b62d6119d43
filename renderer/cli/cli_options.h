// The command line of vellora-render.
#pragma once

#include <string>
#include <vector>

#include "hostapi/effect_api.h"
#include "renderer/cli/frame_rate.h"
#include "renderer/cli/usage_error.h"
#include "renderer/imagefiles/image_file.h"

namespace vellora_render {

struct CliOptions {
    std::string modulePath;  // the module to load; the winpaths module built beside the tool by default
    bool help = false;
    bool version = false;
    bool about = false;
    bool controls = false;

    std::vector<std::string> masks;     // --mask specs, path ids 1, 2, ... in order
    std::vector<std::string> settings;  // --set NAME=VALUE, in order (a later one wins)
    std::string controlsFile;           // --controls-file: controls and masks of a shot; --set and --mask win
    Depth depth = Depth::Automatic;
    PF_Quality quality = PF_Quality_HI;
    bool sequence = false;          // --frames given
    std::vector<long long> frames;  // --frames: increasing, each once
    bool footage = false;           // INPUT holds a frame number: frame F is made from its frame F
    FrameRate fps;
    bool fpsGiven = false;
    long long jobs = 1;
    bool skipExisting = false;  // frames whose OUTPUT exists and decodes are left as they are
    std::string matteFile;  // --write-matte
    PngCompression pngCompression = PngCompression::Fast;
    bool quiet = false;  // no progress on stderr; errors and warnings still
    PF_RationalScale downsample{1, 1};   // --resolution: 1/N in both directions
    PF_RationalScale pixelAspect{1, 1};  // --pixel-aspect

    std::string input, output;  // the operands of a render; empty when there is none
};

// Reads argv[1..argc-1]. Options take their value as the next argument or after '='
// (--module=PATH); "--" ends the options. Throws UsageError for an unknown option, a missing or
// malformed value, or a command line that asks for nothing.
CliOptions parseCommandLine(int argc, const char *const argv[], const std::string &defaultModule);

}  // namespace vellora_render

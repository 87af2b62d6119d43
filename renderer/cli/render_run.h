// A render from the command line: masks, controls, the input or its frames, the frames, the matte.
#pragma once

#include "headless/host.h"
#include "renderer/cli/cli_options.h"

namespace vellora_render {

// Renders options.input into options.output on a started host and returns the exit status. Throws
// UsageError for masks, settings or frames that cannot be used, InputError for files that cannot.
int runRender(headless::Host &host, const CliOptions &options);

}  // namespace vellora_render

// What the host hands the effect for each frame of a render: the time record at --fps, the layer's
// masks (--mask, else the controls file's), and the control values at the frame's time (the controls
// file's, then --set, which wins).
#pragma once

#include <string>
#include <vector>

#include "headless/host.h"
#include "renderer/cli/cli_options.h"
#include "renderer/cli/control_animation.h"

namespace vellora_render {

class FrameRequests {
public:
    // Everything is read and checked here, before a frame renders. lastFrame is the render's last.
    // Throws UsageError for masks, settings or times the command line gets wrong, InputError for a
    // mask or controls file that cannot be used.
    FrameRequests(const headless::Host &host, const CliOptions &options, long long lastFrame);

    headless::RenderRequest at(long long frame) const;

private:
    headless::RenderRequest base_;  // the --set values alone
    ControlAnimation animation_;
    std::vector<std::string> settings_;
    std::vector<PF_ParamDef> controls_;
    long maskCount_ = 0;
    FrameRate rate_;
};

}  // namespace vellora_render

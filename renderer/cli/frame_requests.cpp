/*
 * Builds one request in the constructor and copies it for each frame. The constructor settles the
 * masks first, then the time fields, then the --set values, since applying a setting needs the
 * final mask count. at() stamps the frame's time on a copy and, when the controls file brought
 * animation, rebuilds the overrides from the frame's seconds. It changes no member, and the copies
 * share one constant set of masks.
 */
#include "renderer/cli/frame_requests.h"

#include <memory>

#include "headless/layer_masks.h"
#include "renderer/cli/control_settings.h"
#include "renderer/cli/controls_file.h"
#include "renderer/cli/masks/mask_argument.h"

namespace vellora_render {

namespace {

// The host's record of the frame's time. The record also holds the time of the frame after the
// render's last (its length), so that frame must fit too.
A_long hostTime(const FrameRate &rate, long long frame, long long lastFrame) {
    A_long time = 0;
    // The message names lastFrame, not frame: the constructor asks for lastFrame + 1, a number the
    // user never gave.
    if (!rate.hostTime(frame, &time))
        throw UsageError("frame " + std::to_string(lastFrame) + " at --fps " + rate.text() +
                         " lies beyond the host's time record (frames below 2147483647 / " + std::to_string(rate.den) +
                         ")");
    return time;
}

}  // namespace

FrameRequests::FrameRequests(const headless::Host &host, const CliOptions &options, long long lastFrame)
    : settings_(options.settings), controls_(host.controls()), rate_(options.fps) {
    std::vector<headless::LayerMask> masks;
    for (const std::string &spec : options.masks) masks.push_back(headless::LayerMask{parseMaskSpec(spec), {}});
    if (!options.controlsFile.empty()) {
        // Only the --mask options can be counted here; the file's own masks are not known until it
        // has been read.
        const ShotContext context{controls_, static_cast<long>(options.masks.size()), rate_};
        Shot shot = readControlsFile(options.controlsFile, context);
        // One --mask is enough to drop all of the file's masks; the two lists are never merged.
        // The file's control values are kept either way.
        if (masks.empty())
            for (headless::AnimatedMask &mask : shot.masks) masks.push_back(headless::LayerMask{std::move(mask), {}});
        animation_ = std::move(shot.controls);
    }
    // Counted before the next statement moves the vector away.
    maskCount_ = static_cast<long>(masks.size());
    if (!masks.empty()) base_.masks = std::make_shared<const headless::LayerMasks>(std::move(masks));
    base_.quality = options.quality;
    base_.downsample_x = base_.downsample_y = options.downsample;
    base_.pixel_aspect_ratio = options.pixelAspect;
    base_.time_scale = static_cast<A_u_long>(rate_.num);
    // One frame lasts den units of the time scale: 30000/1001 gives a scale of 30000 and a step of
    // 1001.
    base_.time_step = static_cast<A_long>(rate_.den);
    base_.local_time_step = base_.time_step;
    // With lastFrame 99 at 30000/1001 the length is 100 * 1001 = 100100. As this is the largest
    // time of the render, frames 0 to lastFrame fit once it does.
    base_.total_time = hostTime(rate_, lastFrame + 1, lastFrame);
    for (const std::string &setting : settings_) applyControlSetting(setting, controls_, maskCount_, base_.overrides);
}

headless::RenderRequest FrameRequests::at(long long frame) const {
    headless::RenderRequest request = base_;
    request.current_time = hostTime(rate_, frame, frame);
    // Without animation the overrides in base_ are already complete for every frame.
    if (animation_.empty()) return request;
    request.overrides = headless::ParamOverrides();
    animation_.applyAt(rate_.seconds(frame), request.overrides);
    // Checked when base_ was made; applied again so that they come after the file's values and win.
    for (const std::string &setting : settings_) applyControlSetting(setting, controls_, maskCount_, request.overrides);
    return request;
}

}  // namespace vellora_render

// Frames that end when the user stops the renderer (Ctrl-C, SIGTERM, SIGHUP). The signal's thread
// raises a flag that the headless host's abort and progress callbacks read, so the effect ends each
// frame underway at its next check, and the signal takes its course once those frames have ended.
#pragma once

#include <chrono>

#include "headless/host.h"
#include "renderer/cli/frame_progress.h"

namespace vellora_render {

// host.render of one frame that the user can stop; progress (null: none) hears how far the frame
// has come. A frame the user stopped does not return: the process is ending.
PF_Err renderFrame(headless::Host &host, const headless::RenderRequest &request, headless::World &input,
                   headless::World &output, long long frame, FrameProgress *progress);

// On the signal's thread: asks every frame underway to stop, then waits until none is left, for
// at most limit.
void stopFramesUnderway(std::chrono::milliseconds limit);

}  // namespace vellora_render

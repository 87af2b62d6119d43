// Renders frames of one input through the host and writes each to its file, several at once when
// asked: the effect declares threaded rendering, so one Host serves every thread. Each render thread
// hands a finished frame to a writer of its own and goes on with the next frame while it is encoded
// and written, so a thread holds at most two frames: the one it renders and the one being written.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "headless/host.h"
#include "renderer/cli/frame_progress.h"
#include "renderer/imagefiles/image_file.h"

namespace vellora_render {

struct FrameJob {
    const headless::RenderRequest *request;  // everything but the frame's time
    // The request of one frame (its time, its control values); without it, *request at the time of
    // the frame's number.
    std::function<headless::RenderRequest(long long)> requestFor;
    headless::World *input;  // read by every render, written by none
    // The input of one frame, read when the frame renders (footage); without it, *input.
    std::function<std::unique_ptr<headless::World>(long long)> inputFor;
    std::vector<long long> frames;
    std::function<std::string(long long)> outputFor;
    int threads = 1;            // frames rendered at once
    // Output worlds of the input's size and depth made ahead; the sequence makes more as it needs
    // them and reuses each once its frame is written (the effect overwrites every pixel it keeps).
    std::vector<std::shared_ptr<headless::World>> spareOutputs;
    WriteOptions writeOptions;
    FrameProgress *progress = nullptr;  // told of every frame written
    // Files written in the order of frames, each after the one before it has been written whole (one
    // stream, the standard output, takes them all). Once a frame fails, the frames still waiting for
    // their turn are not written: the stream ends with the last frame written whole.
    bool inOrder = false;
};

// What stopped a sequence; code is PF_Err_NONE when writing a file, not the effect, failed.
struct FrameFailure {
    bool failed = false;
    long long frame = 0;
    PF_Err code = PF_Err_NONE;
    std::string message;
};

// Renders until every frame is written or one fails; frames not yet started are then skipped, and
// frames already rendered are still written.
FrameFailure renderFrames(headless::Host &host, const FrameJob &job);

}  // namespace vellora_render

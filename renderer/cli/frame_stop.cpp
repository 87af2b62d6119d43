/*
 * Lets a signal thread end the frames being rendered and wait for them, through one process-wide
 * record of a stop flag and a count. renderFrame gives the host the flag's address and keeps the
 * frame counted for the length of host.render. stopFramesUnderway raises the flag, then sleeps
 * until the count is zero or the limit has passed.
 */
#include "renderer/cli/frame_stop.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace vellora_render {

namespace {

// Lives as long as the process: the signal's thread may still read it while the process ends.
struct Underway {
    std::atomic<bool> stop{false};
    std::mutex mutex;
    std::condition_variable ended;
    long frames = 0;
};

Underway &underway() {
    static Underway *state = new Underway;
    return *state;
}

class FrameInEffect {
public:
    FrameInEffect() {
        std::lock_guard<std::mutex> hold(underway().mutex);
        ++underway().frames;
    }
    ~FrameInEffect() {
        std::lock_guard<std::mutex> hold(underway().mutex);
        // Only the last frame out wakes the waiter, which has nothing to do while others are still
        // counted.
        if (--underway().frames == 0) underway().ended.notify_all();
    }
};

[[noreturn]] void awaitTheEnd() {
    for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
}

}  // namespace

PF_Err renderFrame(headless::Host &host, const headless::RenderRequest &request, headless::World &input,
                   headless::World &output, long long frame, FrameProgress *progress) {
    headless::RenderRequest stoppable = request;
    stoppable.stop = &underway().stop;
    const auto started = std::chrono::steady_clock::now();
    if (progress != nullptr)
        stoppable.onProgress = [=](A_long current, A_long total) {
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
            // A total of zero or less is reported as 0 instead of being divided by; 30 of 120
            // gives 0.25.
            progress->frameUnderway(frame, total > 0 ? static_cast<double>(current) / total : 0, seconds);
        };
    PF_Err err;
    {
        // The inner scope ends the count before awaitTheEnd can be reached. A parked thread that
        // was still counted would make stopFramesUnderway wait out its whole limit.
        const FrameInEffect counted;
        err = host.render(stoppable, input, output);
    }
    // An error with the flag up is taken as the stop itself, so the thread parks and no failure is
    // reported. A frame that finished without error returns normally even then.
    if (err != PF_Err_NONE && underway().stop.load()) awaitTheEnd();
    return err;
}

void stopFramesUnderway(std::chrono::milliseconds limit) {
    Underway &state = underway();
    state.stop = true;
    std::unique_lock<std::mutex> hold(state.mutex);
    // Returns at once when no frame is counted, and gives up silently at the limit.
    state.ended.wait_for(hold, limit, [&] { return state.frames == 0; });
}

}  // namespace vellora_render

#include "renderer/cli/frame_sequence.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

#include "headless/reduced_resolution.h"
#include "renderer/cli/error_text.h"
#include "renderer/cli/frame_stop.h"

namespace vellora_render {

namespace {

using Clock = std::chrono::steady_clock;

class SequenceState {
public:
    SequenceState(headless::Host &host, const FrameJob &job) : host_(host), job_(job), spares_(job.spareOutputs) {}

    // One render thread: renders frame after frame, each written on a thread of its own while the
    // next one renders.
    void work() {
        std::thread writer;
        while (!stopped_) {
            const std::size_t i = next_++;
            if (i >= job_.frames.size()) break;
            const long long frame = job_.frames[i];
            const Clock::time_point started = Clock::now();
            std::shared_ptr<headless::World> output = guarded(frame, [&] { return renderOne(frame); });
            if (!output) break;
            if (writer.joinable()) writer.join();
            // While frames are left to render, they have the processors: the file is then written in
            // one piece on the writer's thread, the way that costs the least work in all.
            writer = startWriting(i, frame, started, std::move(output), next_ >= job_.frames.size());
        }
        if (writer.joinable()) writer.join();
    }

    FrameFailure result() const { return failure_; }

private:
    // Runs a step of frame, turning what it throws into the sequence's failure.
    template <typename Step>
    auto guarded(long long frame, Step step) -> decltype(step()) {
        try {
            return step();
        } catch (const std::exception &e) {
            fail(frame, PF_Err_NONE, e.what());
        } catch (...) {
            fail(frame, PF_Err_NONE, "frame " + std::to_string(frame) + ": unexpected failure");
        }
        return decltype(step())();
    }

    // A world is made from scratch at about the cost of decoding a PNG of its size; a written frame's
    // world serves the next. The effect starts every frame with the host's copy of the input, so no
    // pixel of the earlier frame reaches a file, and a new world needs no zeros.
    // Frames of footage may differ in size; a spare serves only a frame of its own size and depth.
    // A new world takes the place of a spare that did not fit, so that footage whose size keeps
    // changing does not pile up worlds.
    std::shared_ptr<headless::World> outputWorld(const headless::RenderRequest &request, const headless::World &input) {
        const A_long width = headless::reducedSize(input.width(), request.downsample_x);
        const A_long height = headless::reducedSize(input.height(), request.downsample_y);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            for (auto it = spares_.begin(); it != spares_.end(); ++it) {
                if ((*it)->width() != width || (*it)->height() != height || (*it)->deep() != input.deep())
                    continue;
                std::shared_ptr<headless::World> world = std::move(*it);
                spares_.erase(it);
                return world;
            }
            if (!spares_.empty()) spares_.erase(spares_.begin());
        }
        return headless::outputWorldFor(request, input.width(), input.height(), input.deep());
    }

    headless::RenderRequest requestFor(long long frame) const {
        if (job_.requestFor) return job_.requestFor(frame);
        headless::RenderRequest request = *job_.request;
        request.current_time = static_cast<A_long>(frame);
        return request;
    }

    std::shared_ptr<headless::World> renderOne(long long frame) {
        const headless::RenderRequest request = requestFor(frame);
        const std::unique_ptr<headless::World> frameInput = job_.inputFor ? job_.inputFor(frame) : nullptr;
        headless::World &input = frameInput ? *frameInput : *job_.input;
        std::shared_ptr<headless::World> output = outputWorld(request, input);
        if (PF_Err err = renderFrame(host_, request, input, *output, frame, job_.progress)) {
            fail(frame, err, "frame " + std::to_string(frame) + ": the effect returned error " + describeError(err));
            return nullptr;
        }
        return output;
    }

    bool writeOne(long long frame, Clock::time_point started, const headless::World &output, bool spread) {
        WriteOptions options = job_.writeOptions;
        options.spread = spread;
        const std::string file = job_.outputFor(frame);
        writeWorldImage(file, output, options);
        progress(frame, std::chrono::duration<double>(Clock::now() - started).count(), file);
        return true;
    }

    // A thread that writes the frame, or none when no thread can be started: the frame is then
    // written here and now.
    std::thread startWriting(std::size_t index, long long frame, Clock::time_point started,
                             std::shared_ptr<headless::World> output, bool spread) {
        auto write = [this, index, frame, started, output, spread] {
            if (!awaitTurn(index)) return;
            if (guarded(frame, [&] { return writeOne(frame, started, *output, spread); })) {
                std::lock_guard<std::mutex> lock(mutex_);
                spares_.push_back(output);
                ++turn_;
                turnTaken_.notify_all();
            }
        };
        try {
            return std::thread(write);
        } catch (const std::exception &) {
            write();
            return std::thread();
        }
    }

    // In order: true once every frame before index is written, false when the sequence stopped first.
    // Frames are handed out in order and each render thread finishes its earlier file before it starts
    // writing another, so the earliest unwritten frame is always on its way and no writer waits forever.
    bool awaitTurn(std::size_t index) {
        if (!job_.inOrder) return true;
        std::unique_lock<std::mutex> lock(mutex_);
        turnTaken_.wait(lock, [&] { return turn_ == index || stopped_; });
        return turn_ == index;
    }

    void fail(long long frame, PF_Err code, const std::string &message) {
        std::lock_guard<std::mutex> lock(mutex_);
        stopped_ = true;
        turnTaken_.notify_all();
        if (failure_.failed) return;
        failure_ = FrameFailure{true, frame, code, message};
    }

    void progress(long long frame, double seconds, const std::string &file) {
        if (!job_.progress) return;
        std::lock_guard<std::mutex> lock(mutex_);
        job_.progress->frameDone(frame, seconds, file);
    }

    headless::Host &host_;
    const FrameJob &job_;
    std::atomic<std::size_t> next_{0};
    std::atomic<bool> stopped_{false};
    std::mutex mutex_;
    std::condition_variable turnTaken_;
    std::size_t turn_ = 0;  // in order: the index of the next frame to write
    FrameFailure failure_;
    std::vector<std::shared_ptr<headless::World>> spares_;
};

}  // namespace

FrameFailure renderFrames(headless::Host &host, const FrameJob &job) {
    SequenceState state(host, job);
    const std::size_t helpers = job.threads > 1 ? static_cast<std::size_t>(job.threads) - 1 : 0;
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < helpers && i + 1 < job.frames.size(); ++i) {
        try {
            threads.emplace_back([&state] { state.work(); });
        } catch (const std::exception &) {
            break;  // the threads there are share the frames
        }
    }
    state.work();
    for (std::thread &t : threads) t.join();
    return state.result();
}

}  // namespace vellora_render

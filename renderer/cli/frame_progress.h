// What a render says on stderr while it runs. A log (stderr not a terminal: a farm, CI, nohup) gets
// one line per finished frame of a sequence, which it can read as it grows; a terminal gets one line
// rewritten in place, the frames done and the time left. A render of one frame says something only
// when it took more than a second.
#pragma once

#include <chrono>
#include <cstddef>
#include <mutex>
#include <ostream>
#include <string>

namespace vellora_render {

enum class ProgressStyle {
    Silent,   // --quiet
    Lines,    // a sequence into a log
    Counter,  // a sequence on a terminal
    Lone,     // one frame: a line when it was slow
};

// A lone frame taking longer than this is worth a word.
constexpr double kSlowFrameSeconds = 1.0;

// The style for a render of frameCount frames; sequence when OUTPUT holds a frame number.
ProgressStyle progressStyle(bool quiet, bool sequence, std::size_t frameCount, bool stderrIsTerminal);

// "0:07", "12:30", "1:02:03": a duration as a person reads it, rounded up to whole seconds.
std::string clockText(double seconds);

// Not thread-safe: the caller serialises frameDone and finish; frameUnderway may come from any thread.
class FrameProgress {
public:
    // The render begins now.
    FrameProgress(std::ostream &out, ProgressStyle style, std::size_t total, bool terminal = false);

    // A frame written: seconds it took from the start of its render to its file.
    void frameDone(long long frame, double seconds, const std::string &file) {
        frameDone(frame, seconds, file, sinceStart());
    }
    // A frame that has been rendering for `seconds` is `done` (0 to 1) of the way: on a terminal the
    // line says so; a log and --quiet hear nothing of it.
    void frameUnderway(long long frame, double done, double seconds);
    // Ends the counter's line with the time the render took; nothing in the other styles.
    void finish() { finish(sinceStart()); }
    // Ends the counter's line as it stands, so that a message can follow on a line of its own.
    void breakLine();

    // The same, with elapsed the time since the render began.
    void frameDone(long long frame, double seconds, const std::string &file, double elapsed);
    void finish(double elapsed);

private:
    void counter(const std::string &text);
    double sinceStart() const;

    std::ostream &out_;
    ProgressStyle style_;
    bool terminal_;
    std::mutex lineMutex_;  // the line is rewritten from the render threads too
    std::size_t total_, done_ = 0, counterWidth_ = 0;
    bool lineOpen_ = false;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

}  // namespace vellora_render

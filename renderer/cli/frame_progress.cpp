/*
 * Reports the progress of a render on a stream, in a style chosen once from the quiet flag, the
 * kind of output and the terminal. Frames report through frameUnderway() and frameDone(), and
 * finish() closes a counter line still open. counter() rewrites one line in place and breakLine()
 * ends it; both take lineMutex_ themselves, so a caller must not already hold it.
 */
#include "renderer/cli/frame_progress.h"

#include <cmath>
#include <algorithm>
#include <cstdio>

namespace vellora_render {

namespace {

std::string secondsText(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f s", seconds);
    return text;
}

}  // namespace

ProgressStyle progressStyle(bool quiet, bool sequence, std::size_t frameCount, bool stderrIsTerminal) {
    if (quiet) return ProgressStyle::Silent;
    // Tested before the count, so a sequence of a single frame also gets its line when stderr is
    // not a terminal.
    if (sequence && !stderrIsTerminal) return ProgressStyle::Lines;
    return frameCount > 1 ? ProgressStyle::Counter : ProgressStyle::Lone;
}

std::string clockText(double seconds) {
    // Rounded up, so time left reads 0:00 only when none is left: 59.1 gives "1:00" and 3725 gives
    // "1:02:05". Negative input and NaN fail the comparison and give 0.
    const long long whole = seconds > 0.0 ? static_cast<long long>(std::ceil(seconds)) : 0;
    char text[48];
    if (whole >= 3600)
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", whole / 3600, whole / 60 % 60, whole % 60);
    else
        std::snprintf(text, sizeof text, "%lld:%02lld", whole / 60, whole % 60);
    return text;
}

FrameProgress::FrameProgress(std::ostream &out, ProgressStyle style, std::size_t total, bool terminal)
    : out_(out), style_(style), terminal_(terminal), total_(total) {}

void FrameProgress::frameUnderway(long long frame, double done, double seconds) {
    const bool shown = terminal_ && (style_ == ProgressStyle::Counter || style_ == ProgressStyle::Lone);
    if (!shown || seconds <= kSlowFrameSeconds) return;
    // The cast cuts the fraction off, so 0.999 shows as 99 % and 100 appears only at 1.0.
    counter("frame " + std::to_string(frame) + " at " + std::to_string(static_cast<int>(done * 100)) + " %");
}

void FrameProgress::frameDone(long long frame, double seconds, const std::string &file, double elapsed) {
    // Counted first in every style, so the average below never divides by zero.
    ++done_;
    switch (style_) {
    case ProgressStyle::Silent:
        return;
    case ProgressStyle::Lines:
        out_ << "vellora-render: frame " << frame << " (" << done_ << " of " << total_ << ") in "
             << secondsText(seconds) << ": " << file << std::endl;
        return;
    case ProgressStyle::Lone:
        // A lone frame that finishes quickly prints nothing.
        if (seconds > kSlowFrameSeconds) {
            const std::string text = "wrote " + file + " in " + secondsText(seconds);
            if (!lineOpen_) {
                out_ << "vellora-render: " << text << std::endl;
                return;
            }
            counter(text);  // over the frame's progress
            breakLine();
        }
        return;
    case ProgressStyle::Counter: {
        // Frames left take what the frames done took on average, at the same number at once.
        const double left = elapsed / static_cast<double>(done_) * static_cast<double>(total_ - done_);
        counter(std::to_string(done_) + " of " + std::to_string(total_) + " frames, " + clockText(left) + " left");
        return;
    }
    }
}

void FrameProgress::finish(double elapsed) {
    // No line is open in the silent and line-by-line styles, or once a lone frame has ended its
    // own, so no summary follows there.
    if (!lineOpen_) return;
    counter(std::to_string(done_) + " of " + std::to_string(total_) + " frames in " + clockText(elapsed));
    breakLine();
}

void FrameProgress::breakLine() {
    std::lock_guard<std::mutex> hold(lineMutex_);
    if (!lineOpen_) return;
    out_ << std::endl;
    lineOpen_ = false;
}

double FrameProgress::sinceStart() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

// Rewrites the line in place, blanking what a longer line before it left.
void FrameProgress::counter(const std::string &text) {
    std::lock_guard<std::mutex> hold(lineMutex_);
    const std::string line = "vellora-render: " + text;
    out_ << '\r' << line;
    if (line.size() < counterWidth_) out_ << std::string(counterWidth_ - line.size(), ' ');
    // Keeps the widest line so far and never shrinks, so a short text after a long one is padded
    // far enough to cover it.
    counterWidth_ = std::max(counterWidth_, line.size());
    out_ << std::flush;
    lineOpen_ = true;
}

}  // namespace vellora_render

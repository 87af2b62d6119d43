// What a render says while it runs, by where its stderr goes.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "renderer/cli/frame_progress.h"

namespace {

using vellora_render::FrameProgress;
using vellora_render::ProgressStyle;

// One row per case: quiet, sequence, frame count, terminal, then the style expected. Quiet wins
// over the other three. A sequence written to a log gets Lines even for one frame, while the same
// single frame on a terminal gets Lone, so Counter needs a sequence, a terminal and more than one
// frame.
TEST(FrameProgress, StyleFollowsWhereStderrGoes) {
    using vellora_render::progressStyle;
    const struct {
        bool quiet, sequence;
        std::size_t frames;
        bool terminal;
        ProgressStyle style;
    } rows[] = {
        {false, true, 48, false, ProgressStyle::Lines},  {false, true, 1, false, ProgressStyle::Lines},
        {false, true, 48, true, ProgressStyle::Counter}, {false, true, 1, true, ProgressStyle::Lone},
        {false, false, 1, false, ProgressStyle::Lone},   {false, false, 1, true, ProgressStyle::Lone},
        {true, true, 48, false, ProgressStyle::Silent},  {true, true, 48, true, ProgressStyle::Silent},
        {true, false, 1, true, ProgressStyle::Silent},
    };
    for (const auto &row : rows)
        EXPECT_EQ(progressStyle(row.quiet, row.sequence, row.frames, row.terminal), row.style)
            << row.quiet << row.sequence << row.frames << row.terminal;
}

// Rounding up comes before the split into minutes and hours, so 59.5 becomes 60 and carries to
// 1:00. The hours appear only once there are some, 3723 s being 1:02:03, and may pass two digits.
// A negative time reads as 0:00.
TEST(FrameProgress, ClockTextRoundsUpToWholeSeconds) {
    const struct {
        double seconds;
        const char *text;
    } rows[] = {{0.0, "0:00"},     {0.2, "0:01"},       {59.0, "0:59"}, {59.5, "1:00"},         {750.0, "12:30"},
                {3599.0, "59:59"}, {3723.0, "1:02:03"}, {-1.0, "0:00"}, {360000.0, "100:00:00"}};
    for (const auto &row : rows) EXPECT_EQ(vellora_render::clockText(row.seconds), row.text) << row.seconds;
}

TEST(FrameProgress, ALogGetsALinePerFrame) {
    std::ostringstream log;
    FrameProgress progress(log, ProgressStyle::Lines, 3);
    // The place in the run counts the calls, not the frame numbers: frames 10 and 12 are 1 and 2
    // of 3. The time printed is the frame's own 0.25 s, not the 0.3 s of the run so far.
    progress.frameDone(10, 0.25, "out/f_0010.png", 0.3);
    progress.frameDone(12, 1.5, "out/f_0012.png", 1.8);
    // Adds nothing in this style, although one of the three frames was never reported.
    progress.finish(2.0);
    EXPECT_EQ(log.str(),
              "vellora-render: frame 10 (1 of 3) in 0.25 s: out/f_0010.png\n"
              "vellora-render: frame 12 (2 of 3) in 1.50 s: out/f_0012.png\n");
}

TEST(FrameProgress, ATerminalGetsOneLineWithTheTimeLeft) {
    std::ostringstream tty;
    FrameProgress progress(tty, ProgressStyle::Counter, 4);
    progress.frameDone(0, 2.0, "f0", 2.0);   // 2 s a frame so far: 6 s for the 3 left
    progress.frameDone(1, 2.0, "f1", 10.0);  // 5 s a frame: 10 s for the 2 left
    // 12 s over 3 frames is 4 s a frame, with 1 left.
    progress.frameDone(2, 2.0, "f2", 12.0);
    // The closing line gives the frames done, 3 and not 4, and 16.4 s rounded up to 0:17.
    progress.finish(16.4);
    EXPECT_EQ(tty.str(),
              "\rvellora-render: 1 of 4 frames, 0:06 left"
              "\rvellora-render: 2 of 4 frames, 0:10 left"
              "\rvellora-render: 3 of 4 frames, 0:04 left"
              "\rvellora-render: 3 of 4 frames in 0:17   \n");  // blanks what the longer line left
    // A message after a broken-off counter starts on a line of its own, and only once.
    std::ostringstream broken;
    FrameProgress stopped(broken, ProgressStyle::Counter, 4);
    stopped.frameDone(0, 1.0, "f0", 1.0);
    stopped.breakLine();
    stopped.finish(3.0);
    EXPECT_EQ(broken.str(), "\rvellora-render: 1 of 4 frames, 0:03 left\n");
}

TEST(FrameProgress, ALoneFrameSpeaksOnlyWhenSlow) {
    std::ostringstream quick, slow, quiet;
    // No report is due for 0.9 s, but one is for the 1.25 s below; the threshold lies somewhere
    // between.
    FrameProgress(quick, ProgressStyle::Lone, 1).frameDone(0, 0.9, "out.png", 0.9);
    FrameProgress(slow, ProgressStyle::Lone, 1).frameDone(0, 1.25, "out.png", 1.3);
    FrameProgress silent(quiet, ProgressStyle::Silent, 5);
    // Each frame here is slower than the lone one reported above, so only the style keeps this
    // quiet.
    for (int f = 0; f < 5; ++f) silent.frameDone(f, 3.0, "f", 3.0 * (f + 1));
    silent.finish(15.0);
    EXPECT_EQ(quick.str(), "");
    EXPECT_EQ(slow.str(), "vellora-render: wrote out.png in 1.25 s\n");
    EXPECT_EQ(quiet.str(), "");
}

// Within a slow frame a terminal's line moves with the effect's progress and ends as the frame's
// report; a log hears only the finished frame.
TEST(FrameProgress, ASlowFrameShowsHowFarItHasComeOnATerminalOnly) {
    std::ostringstream terminal, log;
    FrameProgress shown(terminal, ProgressStyle::Lone, 1, true);
    shown.frameUnderway(0, 0.1, 0.5);  // not slow yet
    shown.frameUnderway(0, 0.4, 1.5);
    shown.frameUnderway(0, 0.75, 2.0);
    // This report starts with a carriage return because a progress line is showing; the slow frame
    // in the test above had none to overwrite.
    shown.frameDone(0, 2.5, "out.png", 2.5);
    EXPECT_EQ(terminal.str(), "\rvellora-render: frame 0 at 40 %\rvellora-render: frame 0 at 75 %"
                              "\rvellora-render: wrote out.png in 2.50 s\n");
    FrameProgress unseen(log, ProgressStyle::Lines, 3, false);
    // The same progress and time that gave the terminal its 40 % line.
    unseen.frameUnderway(4, 0.4, 1.5);
    EXPECT_EQ(log.str(), "");
}

}  // namespace

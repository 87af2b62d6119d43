/*
 * Turns a name pattern holding one frame number into file names and reads the numbers back from
 * names, both checked by tables of rows. The constructor parses the pattern and throws UsageError
 * unless it holds just one number conversion or one run of #, so fileFor and frameOfName work on
 * patterns already accepted. A separate static check answers from the text alone whether a name
 * looks like a pattern.
 */
#include <gtest/gtest.h>

#include "renderer/cli/cli_options.h"
#include "renderer/cli/frame_pattern.h"

namespace {

using vellora_render::FramePattern;
using vellora_render::UsageError;

// The width is a minimum and never cuts: %04d and #### both write 7 as 0007, yet 123456 keeps its
// six digits. A run of # pads with zeros to its own length, while %3d without the zero pads with
// spaces.
TEST(FramePattern, ExpandsTheOneConversion) {
    const struct {
        const char *pattern;
        long long frame;
        const char *file;
    } rows[] = {{"out_%04d.png", 7, "out_0007.png"},
                {"out_%04d.png", 123456, "out_123456.png"},
                {"%d.tif", 12, "12.tif"},
                {"f%3d.png", 5, "f  5.png"},
                {"a/b_%0d_c.exr", 3, "a/b_3_c.exr"},
                {"x%02d", 0, "x00"},
                {"in.####.exr", 7, "in.0007.exr"},
                {"in.#.png", 12, "in.12.png"},
                {"in.####.png", 123456, "in.123456.png"},
                {"shot_v2/f_##.png", 3, "shot_v2/f_03.png"}};
    for (const auto &row : rows) EXPECT_EQ(FramePattern(row.pattern).fileFor(row.frame), row.file) << row.pattern;
}

// A stray % is enough for a refusal even beside a good conversion, as in 100%_%d.png, and two runs
// of # are as wrong as two %d.
TEST(FramePattern, RefusesAnythingButOneNumberConversion) {
    const char *refused[] = {
        "out.png",      "out_%s.png",     "out_%04d_%d.png", "%%d.png",
        "out_%-4d.png", "out_%x.png",     "out_%04ld.png",   "out_%n.png",
        "out_%99d.png", "100%_%d.png",    "out_%.3d.png",    "out_%d%",
        "in.##.#.png",  "in_%04d_##.png", "50%_##.png",      "in.#################################.png"};
    for (const char *pattern : refused) EXPECT_THROW(FramePattern{pattern}, UsageError) << pattern;
}

// Looser than the constructor: 50%_%d.png counts as a pattern here, though the constructor refuses
// 100%_%d.png, which has the same shape.
TEST(FramePattern, TellsNamesWithANumberFromPlainOnes) {
    EXPECT_TRUE(FramePattern::looksLikePattern("out_%04d.png"));
    EXPECT_TRUE(FramePattern::looksLikePattern("50%_%d.png"));
    EXPECT_FALSE(FramePattern::looksLikePattern("out.png"));
    EXPECT_FALSE(FramePattern::looksLikePattern("100%.png"));
    EXPECT_FALSE(FramePattern::looksLikePattern("out_%s.png"));
    EXPECT_TRUE(FramePattern::looksLikePattern("in.####.exr"));
}

// Names found on disk: a name is a frame's only when the pattern writes that frame so, so that two
// files never claim one frame.
TEST(FramePattern, ReadsTheFrameBackFromItsNameOnly) {
    // Names come without a directory, so only the part of the pattern after the last slash is
    // compared. Twenty digits overflow nothing: the last row's number is beyond long long and
    // gives no frame.
    const struct {
        const char *pattern;
        const char *name;
        long long frame;  // -1: not a frame of the pattern
    } rows[] = {
        {"dir/in.####.png", "in.0007.png", 7},
        {"dir/in.####.png", "in.12345.png", 12345},
        {"dir/in.####.png", "in.007.png", -1},
        {"dir/in.####.png", "in.00007.png", -1},
        {"dir/in.####.png", "in.0007.png.bak", -1},
        {"dir/in.####.png", "xin.0007.png", -1},
        {"dir/in.####.png", "in.00a7.png", -1},
        {"dir/in.####.png", "in..png", -1},
        {"in.%d.png", "in.0.png", 0},
        {"in.%d.png", "in.07.png", -1},
        {"in.%d.png", "in.-1.png", -1},
        {"f%3d.png", "f  5.png", 5},
        {"f%3d.png", "f005.png", -1},
        {"in.%04d.png", "in.9999999999999999999.png", -1},
    };
    for (const auto &row : rows) {
        const std::optional<long long> frame = FramePattern(row.pattern).frameOfName(row.name);
        if (row.frame < 0)
            EXPECT_FALSE(frame) << row.pattern << " " << row.name;
        else
            EXPECT_EQ(frame.value_or(-1), row.frame) << row.pattern << " " << row.name;
    }
}

}  // namespace

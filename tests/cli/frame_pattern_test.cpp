#include <gtest/gtest.h>

#include "renderer/cli/cli_options.h"
#include "renderer/cli/frame_pattern.h"

namespace {

using vellora_render::FramePattern;
using vellora_render::UsageError;

TEST(FramePattern, ExpandsTheOneConversion) {
    const struct {
        const char *pattern;
        long long frame;
        const char *file;
    } rows[] = {{"out_%04d.png", 7, "out_0007.png"}, {"out_%04d.png", 123456, "out_123456.png"},
                {"%d.tif", 12, "12.tif"},            {"f%3d.png", 5, "f  5.png"},
                {"a/b_%0d_c.exr", 3, "a/b_3_c.exr"}, {"x%02d", 0, "x00"}};
    for (const auto &row : rows) EXPECT_EQ(FramePattern(row.pattern).fileFor(row.frame), row.file) << row.pattern;
}

TEST(FramePattern, RefusesAnythingButOneNumberConversion) {
    const char *refused[] = {"out.png",      "out_%s.png",  "out_%04d_%d.png", "%%d.png",    "out_%-4d.png",
                             "out_%x.png",   "out_%04ld.png", "out_%n.png",    "out_%99d.png", "100%_%d.png",
                             "out_%.3d.png", "out_%d%"};
    for (const char *pattern : refused) EXPECT_THROW(FramePattern{pattern}, UsageError) << pattern;
}

TEST(FramePattern, TellsNamesWithANumberFromPlainOnes) {
    EXPECT_TRUE(FramePattern::looksLikePattern("out_%04d.png"));
    EXPECT_TRUE(FramePattern::looksLikePattern("50%_%d.png"));
    EXPECT_FALSE(FramePattern::looksLikePattern("out.png"));
    EXPECT_FALSE(FramePattern::looksLikePattern("100%.png"));
    EXPECT_FALSE(FramePattern::looksLikePattern("out_%s.png"));
}

}  // namespace

// --frames and --fps as compositors write them.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "tool_process.h"
#include "renderer/cli/frame_list.h"
#include "renderer/cli/frame_rate.h"
#include "renderer/cli/usage_error.h"

namespace {

using vellora_render::FrameRate;
using vellora_render::parseFrameList;
using vellora_render::parseFrameRate;
using vellora_render::UsageError;

std::string refusal(void (*parse)(const std::string &), const std::string &text) {
    try {
        parse(text);
    } catch (const UsageError &e) {
        return e.what();
    }
    return "accepted";
}

TEST(FrameList, RangesStepsAndListsGiveIncreasingFramesOnce) {
    const struct {
        const char *text;
        std::vector<long long> frames;
    } rows[] = {
        {"7", {7}},
        {"0", {0}},
        {"3-6", {3, 4, 5, 6}},
        {"5-5", {5}},
        {"1-10x3", {1, 4, 7, 10}},
        {"1-9x3", {1, 4, 7}},  // the step need not land on the last frame
        {"2-3x10", {2}},
        {"1,5,10-12", {1, 5, 10, 11, 12}},
        {"10-12,1", {1, 10, 11, 12}},       // in order whatever the writing
        {"1-5,3-7x2", {1, 2, 3, 4, 5, 7}},  // overlaps once: two threads never write one file
        {"9999999", {9999999}},
        {"0007", {7}},
        // Overlaps of one step merge, a stepped item inside a run of every frame goes.
        {"1-9x2,3-11x2,12-13x2", {1, 3, 5, 7, 9, 11, 12}},
        {"0-6x3,1-7x3", {0, 1, 3, 4, 6, 7}},  // one step, apart: the residues differ
        {"0-4,2-8x2", {0, 1, 2, 3, 4, 6, 8}},  // sticks out of the run, so stays
        {"5,4,5-5,0-3", {0, 1, 2, 3, 4, 5}},
        {"2-10x4,0-10", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
    };
    for (const auto &row : rows) EXPECT_EQ(parseFrameList(row.text), row.frames) << row.text;
}

// A list's items may overlap any number of times: what they name together is found without writing
// each item out. The long lists hold every frame number up to the largest, or every other one: the
// frames are counted and their ends checked, and the parse takes little memory (the test's own
// vector of at most ten million frames aside), which the tool's test of the same lists measures.
TEST(FrameList, OverlappingItemsNameEachFrameOnce) {
    const std::string whole = "0-9999999";
    const struct {
        std::string text;
        std::size_t count;
        long long first, last;
    } rows[] = {
        {whole + "," + whole + "," + whole + "," + whole, 10'000'000, 0, 9'999'999},
        {"0-999999", 1'000'000, 0, 999'999},
        {"0-9999999x2,1-9999999x2", 10'000'000, 0, 9'999'999},
        {"0-9999998x2,0-9999998x2,0-9999998x2", 5'000'000, 0, 9'999'998},
        {whole + ",0-9999999x2,5-9999999x3,9999999", 10'000'000, 0, 9'999'999},
        {"9999990-9999999x3,9999999", 4, 9'999'990, 9'999'999},
    };
    for (const auto &row : rows) {
        const std::vector<long long> frames = parseFrameList(row.text);
        ASSERT_EQ(frames.size(), row.count) << row.text;
        EXPECT_EQ(frames.front(), row.first) << row.text;
        EXPECT_EQ(frames.back(), row.last) << row.text;
        EXPECT_TRUE(std::is_sorted(frames.begin(), frames.end())) << row.text;
        EXPECT_EQ(std::adjacent_find(frames.begin(), frames.end()), frames.end()) << row.text;
    }
}

// Against the list's definition, each item written out and the duplicates dropped: lists of up to
// eight items over 0..99, of every kind, where overlaps of one step, of other steps and touching
// runs are common.
TEST(FrameList, MergingGivesTheFramesEachItemWrittenOutGives) {
    std::mt19937 random(29);
    for (int trial = 0; trial < 5000; ++trial) {
        std::string text;
        std::vector<long long> expected;
        const int items = 1 + static_cast<int>(random() % 8);
        for (int i = 0; i < items; ++i) {
            const long long first = random() % 100, last = first + random() % (100 - first), step = 1 + random() % 12;
            const int kind = static_cast<int>(random() % 3);
            text += (i ? "," : "") + std::to_string(first);
            if (kind > 0) text += "-" + std::to_string(last);
            if (kind == 2) text += "x" + std::to_string(step);
            for (long long f = first; f <= (kind > 0 ? last : first); f += kind == 2 ? step : 1) expected.push_back(f);
        }
        std::sort(expected.begin(), expected.end());
        expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
        ASSERT_EQ(parseFrameList(text), expected) << text;
    }
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

// Four ranges of every frame number took 865 MB when each was written out before the duplicates
// went. Merged first, they are the ten million frames of one: 80 MB of frame numbers.
TEST(FrameList, OverlappingRangesTakeTheMemoryOfTheFramesTheyName) {
    if (kSanitized) GTEST_SKIP() << "the sanitizers' own memory hides the tool's";
    const vellora_cli_tests::ToolResult r =
        vellora_cli_tests::runTool({"--frames", "0-9999999,0-9999999,0-9999999,0-9999999", "--help"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_LT(r.peakKiB, 160 * 1024);
}

TEST(FrameList, RefusalsNameTheItem) {
    const struct {
        const char *text;
        const char *says;
    } rows[] = {
        {"", "an empty item"},
        {"1,,2", "an empty item"},
        {"1,", "an empty item"},
        {"5-2", "in \"5-2\" the last frame comes before the first"},
        {"-3", "\"\" is not a whole number"},
        {"1--3", "\"-3\" is not a whole number"},
        {"-0", "\"\" is not a whole number"},
        {"1-10x0", "the step \"0\""},
        {"1-10x", "the step \"\""},
        {"1-10x-2", "the step \"-2\""},
        {"3x2", "\"3x2\" is not a whole number"},
        {"a-b", "\"a\" is not a whole number"},
        {"1, 2", "\" 2\" is not a whole number"},
        {"1.5", "\"1.5\" is not a whole number"},
        {"10000000", "from 0 to 9999999"},
        // Eleven times every frame, in steps no merge can see through.
        {"0-9999999x2,1-9999999x2,0-9999999x3,1-9999999x3,2-9999999x3,0-9999999x4,1-9999999x4,2-9999999x4,"
         "3-9999999x4,0-9999999x5,1-9999999x5,2-9999999x5,3-9999999x5,4-9999999x5,0-9999999x6,1-9999999x6,"
         "2-9999999x6,3-9999999x6,4-9999999x6,5-9999999x6,0-9999999x7,1-9999999x7,2-9999999x7,3-9999999x7,"
         "4-9999999x7,5-9999999x7,6-9999999x7,0-9999999x8,1-9999999x8,2-9999999x8,3-9999999x8,4-9999999x8,"
         "5-9999999x8,6-9999999x8,7-9999999x8,0-9999999x9,1-9999999x9,2-9999999x9,3-9999999x9,4-9999999x9,"
         "5-9999999x9,6-9999999x9,7-9999999x9,8-9999999x9,0-9999999x10,1-9999999x10,2-9999999x10,3-9999999x10,"
         "4-9999999x10,5-9999999x10,6-9999999x10,7-9999999x10,8-9999999x10,9-9999999x10,0-9999999x11,"
         "1-9999999x11,2-9999999x11,3-9999999x11,4-9999999x11,5-9999999x11,6-9999999x11,7-9999999x11,"
         "8-9999999x11,9-9999999x11,10-9999999x11,0-9999999x12",
         "its items name more than 100000000 frames between them"},
    };
    for (const auto &row : rows) {
        const std::string message = refusal([](const std::string &t) { parseFrameList(t); }, row.text);
        EXPECT_NE(message.find(row.says), std::string::npos) << row.text << ": " << message;
        EXPECT_EQ(message.rfind("--frames " + std::string(row.text).substr(0, 64), 0), 0u) << message;
    }
}

TEST(FrameRate, WholeDecimalAndRatioRatesAreKeptExact) {
    const struct {
        const char *text;
        long long num, den;
    } rows[] = {
        {"24", 24, 1},
        {"30000/1001", 30000, 1001},
        {"24000/1001", 24000, 1001},
        {"23.976", 2997, 125},
        {"29.97", 2997, 100},
        {"25.0", 25, 1},
        {"48/2", 24, 1},
        {"0.5", 1, 2},
        {"1000000", 1000000, 1},
        {"59.94", 2997, 50},
    };
    for (const auto &row : rows) {
        const FrameRate rate = parseFrameRate(row.text);
        EXPECT_EQ(rate.num, row.num) << row.text;
        EXPECT_EQ(rate.den, row.den) << row.text;
    }
}

TEST(FrameRate, AFrameSitsAtItsNumberOverTheRate) {
    const FrameRate ntsc = parseFrameRate("30000/1001");
    A_long time = 0;
    ASSERT_TRUE(ntsc.hostTime(30, &time));
    EXPECT_EQ(time, 30030);  // on a time scale of 30000: 1.001 s exactly
    EXPECT_EQ(ntsc.seconds(30000), 1001.0);
    EXPECT_EQ(parseFrameRate("23.976").seconds(23976), 1000.0);
    // The host's time record is 32 bits: at 1001 per frame it ends a little past frame 2145338.
    ASSERT_TRUE(ntsc.hostTime(2145338, &time));
    EXPECT_EQ(time, 2145338LL * 1001);
    EXPECT_FALSE(ntsc.hostTime(2145339, &time));
    EXPECT_FALSE(parseFrameRate("24").hostTime(-1, &time));
}

TEST(FrameRate, RefusesWhatIsNoRate) {
    const struct {
        const char *text;
        const char *says;
    } rows[] = {
        {"0", "must be above 0"},
        {"0.000", "must be above 0"},
        {"0/5", "ratio N/D"},
        {"24/0", "ratio N/D"},
        {"-24", "such as 24, 23.976"},
        {"+24", "such as 24, 23.976"},
        {"24fps", "such as 24, 23.976"},
        {".5", "such as 24, 23.976"},
        {"24.", "such as 24, 23.976"},
        {"1e3", "such as 24, 23.976"},
        {"24/-1", "ratio N/D"},
        {"30000/1001/2", "ratio N/D"},
        {"1000001", "above 1000000"},
        {"2000001/2", "above 1000000"},
        {"23.9760000001", "more than 9 decimals"},
        {"12.000000001", "does not fit the host's time record"},
        {"3000000000/1", "ratio N/D"},
    };
    for (const auto &row : rows) {
        const std::string message = refusal([](const std::string &t) { parseFrameRate(t); }, row.text);
        EXPECT_NE(message.find(row.says), std::string::npos) << row.text << ": " << message;
    }
}

}  // namespace

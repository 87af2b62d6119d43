// --frames and --fps as compositors write them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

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
    };
    for (const auto &row : rows) EXPECT_EQ(parseFrameList(row.text), row.frames) << row.text;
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
    };
    for (const auto &row : rows) {
        const std::string message = refusal([](const std::string &t) { parseFrameList(t); }, row.text);
        EXPECT_NE(message.find(row.says), std::string::npos) << row.text << ": " << message;
        EXPECT_EQ(message.rfind(std::string("--frames ") + row.text + ": ", 0), 0u) << message;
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

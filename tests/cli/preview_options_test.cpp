// --resolution and --pixel-aspect: the values the host's records take, read strictly.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "renderer/cli/cli_options.h"

namespace {

using vellora_render::CliOptions;
using vellora_render::UsageError;

// The options go between the tool name and the two paths, so a test passes only what it is about.
// The argv pointers borrow from args, a by-value parameter that outlives the call to
// parseCommandLine.
CliOptions parse(std::vector<std::string> args) {
    std::vector<const char *> argv = {"vellora-render"};
    for (const std::string &a : args) argv.push_back(a.c_str());
    argv.push_back("in.png");
    argv.push_back("out.png");
    return vellora_render::parseCommandLine(static_cast<int>(argv.size()), argv.data(), "module.so");
}

TEST(PreviewOptions, ResolutionNamesAndWholeFactors) {
    struct Row {
        const char *text;
        A_u_long den;
    };
    for (const Row &row : {Row{"full", 1}, Row{"half", 2}, Row{"third", 3}, Row{"quarter", 4}, Row{"1", 1},
                           Row{"8", 8}, Row{"64", 64}}) {
        const CliOptions o = parse({"--resolution", row.text});
        EXPECT_EQ(o.downsample.num, 1) << row.text;
        EXPECT_EQ(o.downsample.den, row.den) << row.text;
    }
    EXPECT_EQ(parse({}).downsample.den, 1u);
    // 0 and 65 lie just outside the accepted 1 to 64. Names are case-sensitive, and a factor is
    // bare digits: no sign, point, fraction, space or hex.
    for (const char *bad : {"Half", "0", "65", "-2", "2.0", "1/2", " 2", "2 ", "0x2", "fifth"}) {
        EXPECT_THROW(parse({"--resolution", bad}), UsageError) << bad;
    }
}

TEST(PreviewOptions, PixelAspectIsAnExactRatioInLowestTerms) {
    struct Row {
        const char *text;
        A_long num;
        A_u_long den;
    };
    // 0.9 becomes 9/10 exactly and 4/2 reduces to 2/1. The nine decimals of 1.333333333 share no
    // factor with 1000000000, so that ratio stays as it is.
    for (const Row &row : {Row{"2", 2, 1}, Row{"2/1", 2, 1}, Row{"0.9", 9, 10}, Row{"9/10", 9, 10},
                           Row{"1.333333333", 1333333333, 1000000000}, Row{"4/2", 2, 1}, Row{"16", 16, 1},
                           Row{"1/16", 1, 16}, Row{"1", 1, 1}}) {
        const CliOptions o = parse({"--pixel-aspect", row.text});
        EXPECT_EQ(o.pixelAspect.num, row.num) << row.text;
        EXPECT_EQ(o.pixelAspect.den, row.den) << row.text;
    }
    // 17 and 1/17 fall just outside 1/16 to 16. 9.999999999 is inside, but its numerator in lowest
    // terms, 9999999999, needs more than 32 bits, as does the denominator 10000000000 of
    // 0.1234567891.
    for (const char *bad : {"0", "0/3", "3/0", "-2", "2:1", "17", "1/17", "2/", "/2", ".5.", "1e1", "nan", "2 ",
                            "0.1234567891", "+2", "2/-1", "9.999999999"}) {
        EXPECT_THROW(parse({"--pixel-aspect", bad}), UsageError) << bad;
    }
}

TEST(PreviewOptions, NeedARender) {
    for (const char *option : {"--resolution=half", "--pixel-aspect=2"}) {
        // Each option is one argument in its = form, and --controls stands where a render would
        // have its two paths.
        std::vector<const char *> argv = {"vellora-render", "--controls", option};
        EXPECT_THROW(vellora_render::parseCommandLine(3, argv.data(), "module.so"), UsageError) << option;
    }
}

}  // namespace

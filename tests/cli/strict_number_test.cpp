/*
 * Checks the two number parsers through tables of accepted and refused text: the whole string must
 * be a plain decimal number, and the result comes back through a pointer beside a true or false
 * return.
 */
#include <gtest/gtest.h>

#include "renderer/cli/strict_number.h"

namespace {

using vellora_render::parseFiniteDouble;
using vellora_render::parseInteger;

TEST(StrictNumber, ReadsWholeDecimalNumbersOnly) {
    // A number too small for a double, 1e-400, is accepted as 0, while 1e999, too large for one,
    // is refused below.
    const struct {
        const char *text;
        double value;
    } accepted[] = {{"12", 12.0}, {"-0.5", -0.5}, {"+3", 3.0}, {".25", 0.25}, {"5.", 5.0}, {"1e3", 1000.0},
                    {"-2.5E-1", -0.25}, {"1e-400", 0.0}};
    for (const auto &row : accepted) {
        double value = -99.0;
        EXPECT_TRUE(parseFiniteDouble(row.text, &value)) << row.text;
        EXPECT_EQ(value, row.value) << row.text;
    }
    const char *refused[] = {"", " 1", "1 ", "1x", "x1", "inf", "-inf", "nan", "NaN", "0x10", "1e999",
                             "--1", "+", ".", "1,5", "1e", "1.2.3", "\t2"};
    for (const char *text : refused) {
        // -99 is a marker: a refusal must leave the caller's value untouched.
        double value = -99.0;
        EXPECT_FALSE(parseFiniteDouble(text, &value)) << '"' << text << '"';
        EXPECT_EQ(value, -99.0) << "written on refusal: " << text;
    }
}

TEST(StrictNumber, IntegersKeepToTheirRange) {
    long long value = -1;
    EXPECT_TRUE(parseInteger("0", 0, 10, &value));
    EXPECT_EQ(value, 0);
    EXPECT_TRUE(parseInteger("10", 0, 10, &value));
    EXPECT_EQ(value, 10);
    EXPECT_TRUE(parseInteger("-7", -10, 10, &value));
    EXPECT_EQ(value, -7);
    // Both bounds are inclusive, so 11 and -1 are the nearest misses. The last entry does not fit
    // in a long long at all. A leading plus is refused here, though parseFiniteDouble takes it.
    const char *refused[] = {"11", "-1", "", "-", "1.0", "1e1", " 1", "1 ", "+1", "0x1", "99999999999999999999"};
    for (const char *text : refused) EXPECT_FALSE(parseInteger(text, 0, 10, &value)) << '"' << text << '"';
}

}  // namespace

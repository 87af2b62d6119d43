// Text the strict reader refuses as JSON: the message says why in a few words, at which line and
// column, and repeats the token there, a string from its opening quote and a number whole, so that
// a user finds the place in a file of millions of lines.
#include <gtest/gtest.h>

#include <string>

#include "renderer/cli/strict_json_file.h"
#include "renderer/imagefiles/input_error.h"

namespace {

std::string refusal(const std::string &text) {
    try {
        // A copy holds no more bytes than its text and the NUL after it: the sanitizers see a read
        // past them.
        vellora_render::parseStrictJson(std::string(text), "mask file m.json");
    } catch (const vellora_render::InputError &e) {
        return e.what();
    }
    return "(accepted)";
}

TEST(JsonSyntaxError, SaysWhyWhereAndWhat) {
    const std::string head = "mask file m.json is not valid JSON: ";
    const struct {
        std::string text, says;
    } rows[] = {
        {"[1, 2,\n 3 4]", "expected ',' or ']' after an array's element at line 2, column 4: 4"},
        {"{\"a\": [1, 2}", "expected ',' or ']' after an array's element at line 1, column 12: }"},
        {"{\"a\" 1}", "expected ':' after a member's name at line 1, column 6: 1"},
        {"{\"a\": 1,\r\n}", "expected a member's name in quotes at line 2, column 1: }"},
        {"[1] 2", "more text after the value at line 1, column 5: 2"},
        {" \r\n ", "no value at line 2, column 2"},
        // A word the reader stopped inside, from its start.
        {"{\"a\": tru}", "expected a value at line 1, column 7: tru"},
        {"[1, -]", "expected a value at line 1, column 5: -"},
        // Numbers whole, whether the reader or the conversion refused them.
        {"{\n  \"a\": 1e400\n}", "a number beyond the range of a double at line 2, column 8: 1e400"},
        {"[1.7976931348623159e308]", "a number beyond the range of a double at line 1, column 2: 1.7976931348623159e308"},
        {"[0, 12.]", "a number without digits after its decimal point at line 1, column 5: 12."},
        // Strings from their opening quote, past escaped quotes and backslashes, to their end.
        {"[\"a\\\"b\\qc\"]", "an unknown escape in a string at line 1, column 2: \"a\\\"b\\qc\""},
        {"[\"a\\\\\", \"b\\q\"]", "an unknown escape in a string at line 1, column 9: \"b\\q\""},
        {"[\"a\tb\"]", "a control character not escaped in a string at line 1, column 2: \"a\\x09b\""},
        {"[\"a\xFF\"]", "a string that is not UTF-8 at line 1, column 2: \"a\\xFF\""},
        {"{\"k\": [\"x\\udc00y\"]}",
         "a \\u escape of a low surrogate without a high one before it in a string at line 1, column 8: \"x\\udc00y\""},
        {"{\"\\udc00\": 1}", "a \\u escape of a low surrogate without a high one before it in a string at line 1, column 2: \"\\udc00\""},
        {"[\"ab", "a string without its closing quote at line 1, column 2: \"ab"},
        // A character cut by the end of the text, whose bytes the reader's check of UTF-8 once took
        // from past the end (seen by the sanitizers).
        {"[\"" + std::string(40, 'a') + "\xF0", "a string that is not UTF-8 at line 1, column 2: \"" + std::string(40, 'a') + "\\xF0"},
        {"{\"\xE2\x82", "a string that is not UTF-8 at line 1, column 2: \"\\xE2\\x82"},
        {"[\"\xF4\x8F\xBF", "a string that is not UTF-8 at line 1, column 2: \"\\xF4\\x8F\\xBF"},
        {"[\"" + std::string(100, 'k') + "\\q\"]",
         "an unknown escape in a string at line 1, column 2: \"" + std::string(63, 'k') + "... (and 40 more bytes)"},
    };
    for (const auto &row : rows) EXPECT_EQ(refusal(row.text), head + row.says) << row.text;
}

}  // namespace

// User text repeated in messages: cut short without splitting a character, and every byte that is
// not part of a well-formed UTF-8 character (or is a control character) written as \xNN rather than
// sent raw to the terminal.
#include <gtest/gtest.h>

#include <string>

#include "renderer/cli/quoted_input.h"
#include "tool_process.h"

namespace {

using vellora_render::quoted;

TEST(QuotedInput, BytesThatAreNoTextAreEscaped) {
    const struct {
        std::string text, shown;
    } rows[] = {
        {"plain", "\"plain\""},
        {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "\"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80\""},  // 2, 3, 4 bytes
        {"a\xFF" "b", "\"a\\xFFb\""},                       // never in UTF-8
        {"\x80", "\"\\x80\""},                              // a continuation byte alone
        {"\xC0\xAF", "\"\\xC0\\xAF\""},                     // an overlong "/"
        {"\xED\xA0\x80", "\"\\xED\\xA0\\x80\""},            // a surrogate
        {"\xF4\x90\x80\x80", "\"\\xF4\\x90\\x80\\x80\""},   // past U+10FFFF
        {"\xE2\x82", "\"\\xE2\\x82\""},                     // a character cut at the end
        {"\xE2\x82x", "\"\\xE2\\x82x\""},                   // and one cut before another
        {"a\x1B[2Jb\n\x7F", "\"a\\x1B[2Jb\\x0A\\x7F\""},    // terminal controls
        {std::string(70, 'a') + "\xFF", "\"" + std::string(64, 'a') + "...\" (and 7 more bytes)"},
        {std::string(63, 'a') + "\xFF\xFF", "\"" + std::string(63, 'a') + "\\xFF...\" (and 1 more bytes)"},
    };
    for (const auto &row : rows) EXPECT_EQ(quoted(row.text), row.shown) << row.text;
}

// Through the tool: an argument with a byte that is not UTF-8 comes back escaped.
TEST(QuotedInput, TheToolEchoesNoRawByte) {
    const vellora_cli_tests::ToolResult run = vellora_cli_tests::runTool({"--fps", "2\xFF", "in.png", "out.png"});
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_NE(run.err.find("--fps 2\\xFF"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find('\xFF'), std::string::npos) << run.err;
}

}  // namespace

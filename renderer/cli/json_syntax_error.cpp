/*
 * Turns a refusal by the JSON reader into one message with the reason, line, column and offending
 * text. readerRefusal maps the rapidjson code to a reason and a token kind; jsonSyntaxError then
 * uses that kind to find the token around the offset, and derives the position from the token's
 * start. Offsets index bytes of the text, so both calls need the same text the reader refused.
 */
#include "renderer/cli/json_syntax_error.h"

#include <algorithm>
#include <cstring>

#include "renderer/cli/quoted_input.h"

namespace vellora_render {

namespace {

using rapidjson::ParseErrorCode;

// Tests single bytes, not the grammar, so a malformed number such as 1.e+ is still taken whole.
bool numberByte(char c) { return (c >= '0' && c <= '9') || std::strchr("+-.eE", c) != nullptr; }

bool endsWord(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || std::strchr(",:[]{}", c) != nullptr; }

// The opening quote of the string that holds `at`: the last quote before it that no backslash
// escapes, as the string's own quotes before `at` are all escaped.
std::size_t openingQuote(std::string_view text, std::size_t at) {
    for (std::size_t i = std::min(at, text.size()); i-- > 0;) {
        if (text[i] != '"') continue;
        std::size_t backslashes = 0;
        while (backslashes < i && text[i - 1 - backslashes] == '\\') ++backslashes;
        // An even run of backslashes is made of escaped pairs and leaves the quote unescaped: \\"
        // counts as a quote here, \" does not.
        if (backslashes % 2 == 0) return i;
    }
    return 0;
}

// The token's first byte and its length: a string from its opening quote to its closing one or the
// end, a number whole, a value not taken as the word around the offset, anything else from the
// offset up to the next space or punctuation (at least one byte).
std::string_view tokenAt(std::string_view text, std::size_t offset, JsonToken token) {
    offset = std::min(offset, text.size());
    std::size_t begin = offset, end = offset;
    if (token == JsonToken::string) {
        begin = openingQuote(text, offset);
        end = begin + 1;
        // The flag drops after each escaped byte, so in "a\\" the second backslash escapes nothing
        // and the last quote closes the string.
        for (bool escaped = false; end < text.size() && (escaped || text[end] != '"'); ++end)
            escaped = !escaped && text[end] == '\\';
        // Takes in the closing quote; the bound matters when the string runs to the end of the
        // text without one.
        end = std::min(end + 1, text.size());
    } else if (token == JsonToken::number) {
        while (begin > 0 && numberByte(text[begin - 1])) --begin;
        while (end < text.size() && numberByte(text[end])) ++end;
    } else {
        // In [tru] with the offset at the bracket, 4, begin walks back to 1 and the token is tru.
        // Other kinds don't walk back, since their offset is already at what was found.
        if (token == JsonToken::value)
            while (begin > 0 && !endsWord(text[begin - 1]) && text[begin - 1] != '"') --begin;
        while (end < text.size() && !endsWord(text[end])) ++end;
        // Lets a lone comma or bracket be the token. At the end of the text the token stays empty.
        if (end == begin && end < text.size()) ++end;
    }
    return text.substr(begin, end - begin);
}

// Returns string literals, so JsonRefusal can keep the bare pointer without owning it.
const char *reason(ParseErrorCode code, char found) {
    switch (code) {
    case rapidjson::kParseErrorDocumentEmpty: return "no value";
    case rapidjson::kParseErrorDocumentRootNotSingular: return "more text after the value";
    case rapidjson::kParseErrorValueInvalid: return "expected a value";
    case rapidjson::kParseErrorObjectMissName: return "expected a member's name in quotes";
    case rapidjson::kParseErrorObjectMissColon: return "expected ':' after a member's name";
    case rapidjson::kParseErrorObjectMissCommaOrCurlyBracket: return "expected ',' or '}' after an object's member";
    case rapidjson::kParseErrorArrayMissCommaOrSquareBracket: return "expected ',' or ']' after an array's element";
    case rapidjson::kParseErrorStringUnicodeEscapeInvalidHex: return "a \\u escape without four hex digits in a string";
    case rapidjson::kParseErrorStringUnicodeSurrogateInvalid:
        return "a \\u escape of a high surrogate not followed by one of a low surrogate in a string";
    case rapidjson::kParseErrorStringEscapeInvalid:
        // The reader says the same of a control character written as it is.
        return static_cast<unsigned char>(found) < 0x20 ? "a control character not escaped in a string"
                                                         : "an unknown escape in a string";
    case rapidjson::kParseErrorStringMissQuotationMark: return "a string without its closing quote";
    case rapidjson::kParseErrorStringInvalidEncoding: return "a string that is not UTF-8";
    case rapidjson::kParseErrorNumberTooBig: return "a number beyond the range of a double";
    case rapidjson::kParseErrorNumberMissFraction: return "a number without digits after its decimal point";
    case rapidjson::kParseErrorNumberMissExponent: return "a number without digits in its exponent";
    default: return "a syntax error";
    }
}

// A code without a case here is treated as other, just as reason gives it the general wording, so
// a new code needs a case in both.
JsonToken tokenOf(ParseErrorCode code) {
    switch (code) {
    case rapidjson::kParseErrorStringUnicodeEscapeInvalidHex:
    case rapidjson::kParseErrorStringUnicodeSurrogateInvalid:
    case rapidjson::kParseErrorStringEscapeInvalid:
    case rapidjson::kParseErrorStringMissQuotationMark:
    case rapidjson::kParseErrorStringInvalidEncoding: return JsonToken::string;
    case rapidjson::kParseErrorNumberTooBig:
    case rapidjson::kParseErrorNumberMissFraction:
    case rapidjson::kParseErrorNumberMissExponent: return JsonToken::number;
    case rapidjson::kParseErrorValueInvalid: return JsonToken::value;
    default: return JsonToken::other;
    }
}

}  // namespace

JsonRefusal readerRefusal(std::string_view text, ParseErrorCode code, std::size_t offset) {
    // An offset at or past the end is valid input here, as when the text stops too early; the byte
    // is then not read.
    return JsonRefusal{reason(code, offset < text.size() ? text[offset] : '\0'), offset, tokenOf(code)};
}

std::string jsonSyntaxError(std::string_view text, const std::string &source, const JsonRefusal &refusal) {
    const std::string_view token = tokenAt(text, refusal.offset, refusal.token);
    // The token is a view into text, so the pointer difference is its index. An unclosed string is
    // thus reported at its opening quote, not at the end of the file.
    const std::size_t at = token.empty() ? std::min(refusal.offset, text.size()) : token.data() - text.data();
    const std::string_view before = text.substr(0, at);
    const std::size_t line = 1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
    const std::size_t newline = before.rfind('\n');
    // Columns count bytes from 1. With a newline at index 3 and the token at 5, the column is 2.
    const std::size_t column = newline == std::string_view::npos ? at + 1 : at - newline;
    std::string message = source + " is not valid JSON: " + refusal.reason + " at line " + std::to_string(line) +
                          ", column " + std::to_string(column);
    // The token may hold raw control bytes; shortened escapes them as well as limiting the length,
    // so the message stays on one line.
    if (!token.empty()) message += ": " + shortened(token, kQuotedInputLimit);
    return message;
}

}  // namespace vellora_render

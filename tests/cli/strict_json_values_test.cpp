// The strict reader gives every number and string the value nlohmann's own parser gives it, and
// refuses what that parser refuses: the files read the same as before the reader changed, and the
// rest of the tool sees the library's values. Each row is checked against the library itself.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "renderer/cli/strict_json_file.h"
#include "renderer/imagefiles/input_error.h"

namespace {

using vellora_render::InputError;
using vellora_render::JsonPath;
using vellora_render::JsonRecordArrays;
using vellora_render::parseStrictJson;

// The value as text: the library writes 1 and 1.0, 0.0 and -0.0 apart, and a double in as many
// digits as tell it from every other.
std::string asText(const nlohmann::json &value) { return value.dump(); }

// The library's verdict: its value as text, or "refused".
std::string libraryReads(const std::string &text) {
    try {
        return asText(nlohmann::json::parse(text));
    } catch (const nlohmann::json::exception &) {
        return "refused";
    }
}

std::string strictReads(const std::string &text) {
    try {
        return asText(parseStrictJson(text, "m"));
    } catch (const nlohmann::json::exception &e) {
        return std::string("a value the library cannot write: ") + e.what();
    } catch (const InputError &e) {
        const std::string message = e.what();
        return message.rfind("m is not valid JSON: ", 0) == 0 ? "refused" : message;
    }
}

// The same through a claimed array, whose elements are held as records (json_records.h).
std::string recordReads(const std::string &number) {
    const std::string text = R"({"v": [{"x": )" + number + R"(, "in": [)" + number + "]}]}";
    try {
        const auto file = parseStrictJson(text, "m", std::vector<JsonPath>{{"v"}});
        const auto *records = file.records.of(file.value["v"]);
        if (!records) return "no records";
        nlohmann::json scratch;
        return asText(records->element(0, scratch));
    } catch (const InputError &e) {
        return std::string(e.what()).find("is not valid JSON: ") != std::string::npos ? "refused" : e.what();
    }
}

TEST(StrictJsonValues, NumbersAreTheLibrarysOwn) {
    const std::string rows[] = {
        "0", "-0", "0.0", "-0.0", "1", "-1", "1.5", "-2.25", "1E2", "1e+2", "1e-2", "0.1", "12.5e3",
        // The ends of the integers' ranges and just past them, where integers become doubles.
        "9223372036854775807", "9223372036854775808", "-9223372036854775808", "-9223372036854775809",
        "18446744073709551615", "18446744073709551616", "123456789012345678901234567890", "-123456789012345678901234567890",
        // Doubles that take all digits to round right; the two last were rounded wrong by the
        // reader's own conversion.
        "9007199254740993", "9007199254740993.0", "3.14159265358979323846264338327950288", "2.220446049250313e-16",
        "0.184467440737095516159", "1.7976931348623157e308", "-1.7976931348623157e308", "2.2250738585072011e-308",
        "0." + std::string(400, '0') + "1e400", "1" + std::string(300, '0'),
        // Below the smallest double: the denormals, and zero with its sign.
        "4.9e-324", "2.5e-324", "2.4e-324", "1e-400", "-1e-400", "1e-99999999999",
        // Beyond the range, and what is no number.
        "1e400", "-1e400", "1.7976931348623159e308", "1" + std::string(400, '0'), "1e99999999999", "01", "1.",
        ".5", "+1", "1e", "-", "NaN", "Infinity", "0x10",
    };
    for (const std::string &number : rows) {
        const std::string library = libraryReads("[" + number + "]");
        EXPECT_EQ(strictReads("[" + number + "]"), library) << number;
        // A record holds the number as the library's array member and scalar member would.
        const std::string asRecord = library == "refused" ? "refused"
                                                         : libraryReads(R"({"in": )" + library + R"(, "x": )" +
                                                                        library.substr(1, library.size() - 2) + "}");
        EXPECT_EQ(recordReads(number), asRecord) << number;
    }
}

TEST(StrictJsonValues, StringsAreTheLibrarysOwn) {
    const std::string rows[] = {
        "plain", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "\\u00e9\\u20ac\\ud83d\\ude00", "\\u0000", "\\\"\\\\\\/\\b\\f\\n\\r\\t",
        "\x7F", "\xED\x9F\xBF", "\xEF\xBF\xBF", "\xF4\x8F\xBF\xBF",
        // No UTF-8: overlong forms, surrogates written out, past U+10FFFF, lone and cut bytes.
        "\xC0\x80", "\xE0\x80\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xF5\x80\x80\x80", "\x80", "\xFF", "\xE2\x82",
        // Escapes of surrogates that make no pair, an unknown escape, short hex digits.
        "\\udc00", "a\\udfffb", "\\ud800", "\\ud800\\u0041", "\\ud800x", "\\q", "\\u12", "\\u12G4",
        // Control characters not escaped.
        "a\tb", "a\nb", "\x1F",
    };
    for (const std::string &content : rows) {
        const std::string value = "[\"" + content + "\"]", key = "{\"" + content + "\": 1}";
        EXPECT_EQ(strictReads(value), libraryReads(value)) << value;
        EXPECT_EQ(strictReads(key), libraryReads(key)) << key;
    }
}

}  // namespace

// JSON files named on the command line: only regular files of bounded size are read, and each
// refusal gives the system's reason; the parse refuses repeated keys, NUL bytes and nesting past its
// bound, and builds what the library's own parser builds, also where it holds arrays as records.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "renderer/cli/strict_json_file.h"
#include "renderer/imagefiles/input_error.h"
#include "tool_process.h"

namespace {

using vellora_cli_tests::TempDir;
using vellora_render::InputError;
using vellora_render::JsonPath;
using vellora_render::JsonRecordArrays;
using vellora_render::kMaxJsonDepth;
using vellora_render::kMaxJsonFileBytes;
using vellora_render::parseStrictJson;
using vellora_render::readStrictJsonFile;

std::string refusal(const std::string &path) {
    try {
        readStrictJsonFile(path, "mask file");
    } catch (const InputError &e) {
        return e.what();
    }
    return "(accepted)";
}

TEST(StrictJsonFile, OnlyRegularFilesOfBoundedSizeAreRead) {
    TempDir dir;
    std::ofstream(dir.file("ok.json")) << R"({"a": [1, 2]})";
    ASSERT_EQ(::symlink("ok.json", dir.file("link.json").c_str()), 0);
    ASSERT_EQ(::symlink("gone.json", dir.file("dangling.json").c_str()), 0);
    ASSERT_EQ(::mkfifo(dir.file("pipe.json").c_str(), 0600), 0);  // opening it to read would block
    // One byte over the limit, sparse: refused from its size before a byte is read.
    std::ofstream(dir.file("huge.json")).close();
    ASSERT_EQ(::truncate(dir.file("huge.json").c_str(), static_cast<off_t>(kMaxJsonFileBytes + 1)), 0);
    std::ofstream(dir.file("locked.json")) << "{}";
    ASSERT_EQ(::chmod(dir.file("locked.json").c_str(), 0), 0);

    EXPECT_EQ(readStrictJsonFile(dir.file("ok.json"), "mask file")["a"][1], 2);
    EXPECT_EQ(readStrictJsonFile(dir.file("link.json"), "mask file")["a"][0], 1);
    const struct {
        std::string path, says;
    } rows[] = {
        {dir.path(), "cannot open mask file " + dir.path() + ": Is a directory"},
        {"/dev/zero", "cannot open mask file /dev/zero: not a regular file but a character device"},
        {dir.file("pipe.json"), "not a regular file but a pipe"},
        {dir.file("absent.json"), "cannot open mask file " + dir.file("absent.json") + ": No such file or directory"},
        {dir.file("dangling.json"), "No such file or directory"},
        {dir.file("huge.json"), "is larger than 268435456 bytes (268435457 bytes)"},
    };
    for (const auto &row : rows) {
        const std::string message = refusal(row.path);
        EXPECT_NE(message.find(row.says), std::string::npos) << row.path << " -> " << message;
    }
    // Permissions do not hold back the superuser.
    if (::geteuid() != 0) {
        EXPECT_NE(refusal(dir.file("locked.json")).find("Permission denied"), std::string::npos);
    }
}

TEST(StrictJsonFile, MessagesRepeatUserTextOnlyInShort) {
    TempDir dir;
    const std::string key(10'000'000, 'k');
    const struct {
        std::string label, text, says;
    } rows[] = {
        {"repeated long key", "{\"" + key + "\": 1, \"" + key + "\": 2}", "appears twice"},
        {"unterminated long key", "{\"" + key, "is not valid JSON"},
        {"number beyond range", "[" + std::string(100'000, '1') + "]", "is not valid JSON"},
    };
    for (const auto &row : rows) {
        std::ofstream(dir.file("m.json"), std::ios::binary) << row.text;
        const std::string message = refusal(dir.file("m.json"));
        EXPECT_NE(message.find(row.says), std::string::npos) << row.label << ": " << message.substr(0, 300);
        EXPECT_LT(message.size(), 600u) << row.label << ": " << message.substr(0, 300);
        EXPECT_NE(message.find("more bytes)"), std::string::npos) << row.label << ": " << message;
    }
}

std::string parseRefusal(const std::string &text) {
    try {
        parseStrictJson(text, "mask file m.json");
    } catch (const InputError &e) {
        return e.what();
    }
    return "(accepted)";
}

// Arrays and objects n deep: [[[...]]] or {"a":{"a":...}}.
std::string nested(std::size_t n, bool objects) {
    std::string text;
    for (std::size_t i = 0; i < n; ++i) text += objects ? "{\"a\":" : "[";
    text += "1";
    for (std::size_t i = 0; i < n; ++i) text += objects ? "}" : "]";
    return text;
}

// Nesting 100000 deep once overflowed the stack of whatever walked the value afterwards.
TEST(StrictJsonFile, NestingIsBounded) {
    const struct {
        std::string label, text, says;
    } rows[] = {
        {"arrays at the bound", nested(kMaxJsonDepth, false), "(accepted)"},
        {"objects at the bound", nested(kMaxJsonDepth, true), "(accepted)"},
        {"arrays past it", nested(kMaxJsonDepth + 1, false), "mask file m.json nests arrays and objects more than 64 deep"},
        {"objects past it", nested(kMaxJsonDepth + 1, true), "more than 64 deep"},
        {"arrays 100000 deep", nested(100'000, false), "more than 64 deep"},
        {"objects 100000 deep, never closed", [] {
             std::string text;
             for (int i = 0; i < 100'000; ++i) text += "{\"a\":";
             return text;
         }(), "more than 64 deep"},
        {"mixed, unterminated", "{\"controls\":{\"Frost\":" + std::string(200'000, '['), "more than 64 deep"},
    };
    for (const auto &row : rows) {
        const std::string message = parseRefusal(row.text);
        EXPECT_NE(message.find(row.says), std::string::npos) << row.label << ": " << message.substr(0, 300);
    }
}

// What the parse builds is the library's own parser's value, for every kind of value and the same
// key in objects side by side (the rule is per object); a repeat is found at any depth.
TEST(StrictJsonFile, BuildsTheLibrarysValueAndRefusesRepeatsInOneObject) {
    const std::string text = R"({"a": [1, -2, 3.5, 1e300, 18446744073709551615, true, false, null, "s\u00e9"],
        "b": {"a": {}, "b": []}, "c": [{"k": 1}, {"k": 2}, [[{"k": [{}]}]]], "": "empty key"})";
    EXPECT_EQ(parseStrictJson(text, "m"), nlohmann::json::parse(text));
    EXPECT_EQ(parseStrictJson("7", "m"), 7);
    const struct {
        std::string text, says;
    } rows[] = {
        {R"({"a": 1, "a": 1})", "m.json: the key \"a\" appears twice in one object"},
        {R"([{"k": 1}, {"k": 2, "j": {"x": [], "y": 0, "x": 0}}])", "the key \"x\" appears twice"},
        {R"({"a": {"b": 1}, "a": {"b": 1}})", "the key \"a\" appears twice"},
        {"[1, 2] 3", "is not valid JSON"},
        {"", "is not valid JSON"},
        {std::string("[1]\0", 4), "NUL byte at offset 3"},
    };
    for (const auto &row : rows) {
        const std::string message = parseRefusal(row.text);
        EXPECT_NE(message.find(row.says), std::string::npos) << row.text << " -> " << message;
    }
}

// The value with each array held as records put back as the library's array of its elements.
nlohmann::json expanded(const nlohmann::json &value, const JsonRecordArrays &records) {
    if (const auto *array = records.of(value)) {
        nlohmann::json out = nlohmann::json::array(), scratch;
        for (std::size_t i = 0; i < array->size(); ++i) out.push_back(array->element(i, scratch));
        return out;
    }
    nlohmann::json out = value;
    if (value.is_structured())
        for (auto it = out.begin(); it != out.end(); ++it) *it = expanded(*it, records);
    return out;
}

// Arrays at the claimed paths are held as records, and an element that is no record (found at its
// start, or only part-way through it) is taken back as a value: in every case the elements are the
// library's own, the repeated-key rule holds inside records, and records count towards the nesting.
TEST(StrictJsonFile, ClaimedArraysHoldTheLibrarysElements) {
    const std::vector<JsonPath> claims{{"v"}, {"k", "*", "v"}};
    // Arrays that bring {"v": [{"a": ...}]} to the bound.
    const std::string deep = std::string(kMaxJsonDepth - 3, '[') + "1" + std::string(kMaxJsonDepth - 3, ']');
    const std::string rows[] = {
        R"({"v": [{"x": 1, "y": -2.5, "in": [0, 1e3], "s": "t\u00e9", "n": null, "b": true}, {"x": 18446744073709551615}]})",
        R"({"v": [], "k": [{"v": [{"a": []}, {}]}, {"v": 5}, {"w": [{"a": 1}]}]})",
        // Elements that are no record from their start, and records taken back part-way: an object
        // as a member's value, an array or object inside a member's array, a ninth member.
        R"({"v": [1, "s", null, [1, [2]], {"a": {"b": [1]}, "c": 2}, {"a": [1, [2, 3], 4], "c": 1}]})",
        R"({"v": [{"a": [1, {"b": 2}]}, {"x": 0}, {"a": 1, "b": 2, "c": 3, "d": 4, "e": 5, "f": 6, "g": 7, "h": 8, "i": 9}]})",
        // More member names over the array than records hold: the later elements are values.
        R"({"v": [{"a": 1, "b": 2, "c": 3, "d": 4}, {"e": 1, "f": 2, "g": 3, "h": 4}, {"i": 1, "j": 2, "k": 3, "l": 4},
                  {"m": 1, "n": 2, "o": 3, "p": 4}, {"q": 1, "r": 2}, {"a": 5}]})",
        // Nesting to the bound inside a taken-back element of a claimed array.
        R"({"v": [{"a": )" + deep + "}]}",
        // Text in records, also in records taken back after it, and the text of the records after
        // those; every kind of number side by side.
        R"({"v": [{"s": "a", "t": ["b", "c"], "o": {}}, {"s": "d", "t": ["e", {"f": "g"}]}, {"s": "h\u00e9", "t": []},
                  {"n": [0, -0, -0.0, 1.5, -7, 18446744073709551615, 18446744073709551616, 1e-400, true, null, "i"]}]})",
    };
    for (const std::string &text : rows) {
        const auto file = parseStrictJson(text, "m", claims);
        // As text, which also tells 1 from 1.0 and -0.0 from 0.0.
        EXPECT_EQ(expanded(file.value, file.records).dump(), nlohmann::json::parse(text).dump()) << text;
        EXPECT_TRUE(file.records.of(file.value["v"])) << text;
    }
    const struct {
        std::string text, says;
    } refused[] = {
        {R"({"v": [{"x": 1, "x": 2}]})", "m: the key \"x\" appears twice in one object"},
        {R"({"v": [{"a": [1], "b": 1, "a": 2}]})", "the key \"a\" appears twice"},
        {R"({"v": [{"a": 1, "b": {"c": 1, "c": 2}}]})", "the key \"c\" appears twice"},
        {R"({"v": [{"a": [1, [2]], "a": 1}]})", "the key \"a\" appears twice"},
        {R"({"v": [{"a": [)" + deep + "]}]}", "more than 64 deep"},
        {R"({"v": [{"a": [1, 2)", "is not valid JSON"},
    };
    for (const auto &row : refused) {
        try {
            parseStrictJson(row.text, "m", claims);
            ADD_FAILURE() << "accepted: " << row.text;
        } catch (const InputError &e) {
            EXPECT_NE(std::string(e.what()).find(row.says), std::string::npos) << row.text << " -> " << e.what();
        }
    }
}

}  // namespace

// JSON files named on the command line: only regular files of bounded size are read, and each
// refusal gives the system's reason; the parse refuses repeated keys and NUL bytes.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "renderer/cli/strict_json_file.h"
#include "renderer/imagefiles/input_error.h"
#include "tool_process.h"

namespace {

using vellora_cli_tests::TempDir;
using vellora_render::InputError;
using vellora_render::kMaxJsonFileBytes;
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

}  // namespace

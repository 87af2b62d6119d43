#include "renderer/cli/strict_json_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "renderer/cli/json_syntax_error.h"
#include "renderer/cli/strict_json_builder.h"
#include "renderer/imagefiles/input_error.h"
#include "renderer/imagefiles/regular_file.h"

namespace vellora_render {

namespace {

using nlohmann::json;

struct FileCloser {
    void operator()(std::FILE *file) const { std::fclose(file); }
};

std::string tooLarge(const std::string &source, std::uintmax_t size) {
    return source + " is larger than " + std::to_string(kMaxJsonFileBytes) + " bytes (" +
           (size > kMaxJsonFileBytes ? std::to_string(size) + " bytes" : std::string("it grew while read")) + ")";
}

// At most one byte past the limit is read, so that a file that grows while it is read (or a path
// swapped for a device after the check) still costs no more than the limit.
std::string readCapped(const std::string &path, const std::string &source) {
    std::uintmax_t size = 0;
    if (std::string why = unreadableFileReason(path, &size); !why.empty())
        throw InputError("cannot open " + source + ": " + why);
    if (size > kMaxJsonFileBytes) throw InputError(tooLarge(source, size));
    const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file) throw InputError("cannot open " + source + ": " + std::strerror(errno));
    std::string text;
    text.reserve(static_cast<std::size_t>(size) + 1);  // one run for the whole file, as it was when checked
    std::vector<char> chunk(1 << 16);
    while (text.size() <= kMaxJsonFileBytes) {
        const std::size_t got = std::fread(chunk.data(), 1, chunk.size(), file.get());
        text.append(chunk.data(), got);
        if (got < chunk.size()) break;
    }
    if (std::ferror(file.get())) throw InputError("cannot read " + source + ": " + std::strerror(errno));
    if (text.size() > kMaxJsonFileBytes) throw InputError(tooLarge(source, 0));
    return text;
}

// RapidJSON's reader relies on the NUL after the text, but its check of a string's UTF-8 takes the
// bytes a lead byte announces without looking at them first: a lead byte of a character of three or
// four bytes among the text's last ones has it read up to three bytes past the NUL. Such a text,
// which is no valid JSON, is read from a copy with NULs after it; any other straight.
bool endsInCutCharacter(const std::string &text) {
    for (std::size_t i = text.size() < 3 ? 0 : text.size() - 3; i < text.size(); ++i)
        if (static_cast<unsigned char>(text[i]) >= 0xE0) return true;
    return false;
}

rapidjson::ParseResult read(const std::string &text, StrictBuilder &builder) {
    rapidjson::Reader reader;
    if (!endsInCutCharacter(text)) {
        rapidjson::StringStream stream(text.c_str());
        return reader.Parse<kStrictReaderFlags>(stream, builder);
    }
    const std::string padded = text + std::string(4, '\0');
    rapidjson::StringStream stream(padded.c_str());
    return reader.Parse<kStrictReaderFlags>(stream, builder);
}

}  // namespace

StrictJson parseStrictJson(const std::string &text, const std::string &source, const std::vector<JsonPath> &records) {
    const std::size_t nul = text.find('\0');
    if (nul != std::string::npos)
        throw InputError(source + " holds a NUL byte at offset " + std::to_string(nul));
    StrictBuilder builder(source, records);
    const rapidjson::ParseResult result = read(text, builder);
    if (!result) {
        JsonRefusal refusal = builder.refusal(result.Offset());
        if (result.Code() != rapidjson::kParseErrorTermination || !refusal.reason)
            refusal = readerRefusal(text, result.Code(), result.Offset());
        throw InputError(jsonSyntaxError(text, source, refusal));
    }
    return builder.take();
}

StrictJson readStrictJsonFile(const std::string &path, const std::string &what, const std::vector<JsonPath> &records) {
    const std::string source = what + " " + path;
    return parseStrictJson(readCapped(path, source), source, records);
}

json parseStrictJson(const std::string &text, const std::string &source) {
    return parseStrictJson(text, source, {}).value;
}

json readStrictJsonFile(const std::string &path, const std::string &what) {
    return readStrictJsonFile(path, what, {}).value;
}

}  // namespace vellora_render

#include "renderer/cli/strict_json_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <set>
#include <vector>

#include "renderer/cli/quoted_input.h"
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

struct DuplicateKey {
    std::string key;
};

}  // namespace

json parseStrictJson(const std::string &text, const std::string &source) {
    const std::size_t nul = text.find('\0');
    if (nul != std::string::npos)
        throw InputError(source + " holds a NUL byte at offset " + std::to_string(nul));
    // The keys of every object still open, innermost last.
    std::vector<std::set<std::string>> open;
    const json::parser_callback_t refuseRepeats = [&open](int, json::parse_event_t event, json &parsed) {
        if (event == json::parse_event_t::object_start) {
            open.emplace_back();
        } else if (event == json::parse_event_t::object_end) {
            open.pop_back();
        } else if (event == json::parse_event_t::key && !open.back().insert(parsed.get<std::string>()).second) {
            throw DuplicateKey{parsed.get<std::string>()};
        }
        return true;
    };
    try {
        return json::parse(text, refuseRepeats);
    } catch (const DuplicateKey &repeated) {
        throw InputError(source + ": the key " + quoted(repeated.key) + " appears twice in one object");
    } catch (const json::exception &e) {
        // The parser repeats what it last read, which may be a whole runaway token.
        throw InputError(source + " is not valid JSON: " + shortened(e.what()));
    }
}

json readStrictJsonFile(const std::string &path, const std::string &what) {
    const std::string source = what + " " + path;
    return parseStrictJson(readCapped(path, source), source);
}

}  // namespace vellora_render

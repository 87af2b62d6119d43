#include "renderer/cli/strict_json_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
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

// Builds the value as the library's own reader does, one event at a time and without recursion, and
// refuses a key repeated in one object (the object being built answers that) and nesting beyond
// kMaxJsonDepth. The library's reader with a callback would do the first, but it scans the parent
// array again after every object, which makes a long array of objects cost the square of its length.
class StrictBuilder : public nlohmann::json_sax<json> {
public:
    explicit StrictBuilder(const std::string &source) : source_(source) {}

    json take() { return std::move(root_); }

    bool null() override { return place(nullptr) != nullptr; }
    bool boolean(bool value) override { return place(value) != nullptr; }
    bool number_integer(number_integer_t value) override { return place(value) != nullptr; }
    bool number_unsigned(number_unsigned_t value) override { return place(value) != nullptr; }
    bool number_float(number_float_t value, const string_t &) override { return place(value) != nullptr; }
    bool string(string_t &value) override { return place(std::move(value)) != nullptr; }
    bool binary(binary_t &value) override { return place(std::move(value)) != nullptr; }
    bool start_object(std::size_t) override { return open(json::value_t::object); }
    bool start_array(std::size_t) override { return open(json::value_t::array); }
    bool end_object() override { return close(); }
    bool end_array() override { return close(); }

    bool key(string_t &name) override {
        const auto placed = open_.back()->get_ref<json::object_t &>().emplace(std::move(name), nullptr);
        if (!placed.second)
            throw InputError(source_ + ": the key " + quoted(placed.first->first) + " appears twice in one object");
        member_ = &placed.first->second;
        return true;
    }

    bool parse_error(std::size_t, const std::string &, const nlohmann::detail::exception &e) override {
        // The parser repeats what it last read, which may be a whole runaway token.
        throw InputError(source_ + " is not valid JSON: " + shortened(e.what()));
    }

private:
    template <typename Value>
    json *place(Value &&value) {
        if (open_.empty()) {
            root_ = json(std::forward<Value>(value));
            return &root_;
        }
        if (open_.back()->is_array()) {
            open_.back()->emplace_back(std::forward<Value>(value));
            return &open_.back()->back();
        }
        *member_ = json(std::forward<Value>(value));
        return member_;
    }

    bool open(json::value_t kind) {
        if (open_.size() >= kMaxJsonDepth)
            throw InputError(source_ + " nests arrays and objects more than " + std::to_string(kMaxJsonDepth) +
                             " deep");
        open_.push_back(place(kind));
        return true;
    }

    bool close() {
        open_.pop_back();
        return true;
    }

    std::string source_;
    json root_;
    std::vector<json *> open_;  // the arrays and objects still open, innermost last
    json *member_ = nullptr;    // where the value of the key just read goes
};

}  // namespace

json parseStrictJson(const std::string &text, const std::string &source) {
    const std::size_t nul = text.find('\0');
    if (nul != std::string::npos)
        throw InputError(source + " holds a NUL byte at offset " + std::to_string(nul));
    StrictBuilder builder(source);
    json::sax_parse(text, &builder);
    return builder.take();
}

json readStrictJsonFile(const std::string &path, const std::string &what) {
    const std::string source = what + " " + path;
    return parseStrictJson(readCapped(path, source), source);
}

}  // namespace vellora_render

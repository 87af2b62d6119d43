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

// Builds the value as the library's own reader does, one event at a time and without recursion, and
// refuses a key repeated in one object (the object being built answers that) and nesting beyond
// kMaxJsonDepth. The library's reader with a callback would do the first, but it scans the parent
// array again after every object, which makes a long array of objects cost the square of its length.
// Arrays at a claimed path are filled into JsonRecords instead (json_records.h); an element that
// turns out not to be a record is taken back as a value and built on from there.
class StrictBuilder : public nlohmann::json_sax<json> {
public:
    StrictBuilder(const std::string &source, const std::vector<JsonPath> &claimed)
        : source_(source), claimed_(claimed) {}

    StrictJson take() { return StrictJson{std::move(root_), std::move(arrays_)}; }

    bool null() override { return scalar(nullptr); }
    bool boolean(bool value) override { return scalar(value); }
    bool number_integer(number_integer_t value) override { return scalar(value); }
    bool number_unsigned(number_unsigned_t value) override { return scalar(value); }
    bool number_float(number_float_t value, const string_t &) override { return scalar(value); }
    bool string(string_t &value) override { return scalar(std::move(value)); }
    bool binary(binary_t &value) override { return scalar(std::move(value)); }

    bool start_object(std::size_t) override {
        enter();
        if (inRecords()) {
            if (state_ == State::between) {
                records_->beginRecord();
                state_ = State::inRecord;
                return true;
            }
            takeBackRecord(true);
        }
        open_.push_back(place(json::value_t::object));
        keys_.push_back(nullptr);
        return true;
    }

    bool start_array(std::size_t) override {
        enter();
        if (inRecords()) {
            if (state_ == State::between) {
                open_.push_back(records_->addValue(json::value_t::array));
                keys_.push_back(nullptr);
                return true;
            }
            if (state_ == State::inRecord) {
                records_->beginArrayMember(pendingKey_);
                state_ = State::inMemberArray;
                return true;
            }
            takeBackRecord(true);
        } else if (!records_ && claims()) {
            records_ = &arrays_.add(place(json::value_t::null));
            recordsBase_ = open_.size();
            state_ = State::between;
            return true;
        }
        open_.push_back(place(json::value_t::array));
        keys_.push_back(nullptr);
        return true;
    }

    bool end_object() override {
        --depth_;
        if (inRecords()) {
            state_ = State::between;
            return true;
        }
        return close();
    }

    bool end_array() override {
        --depth_;
        if (inRecords()) {
            if (state_ == State::inMemberArray) {
                state_ = State::inRecord;
            } else {
                records_ = nullptr;
            }
            return true;
        }
        return close();
    }

    bool key(string_t &name) override {
        if (inRecords()) {
            if (records_->recordHas(name)) repeated(name);
            if (records_->canAddMember(name)) {
                pendingKey_ = std::move(name);
                return true;
            }
            takeBackRecord(false);
        }
        const auto placed = open_.back()->get_ref<json::object_t &>().emplace(std::move(name), nullptr);
        if (!placed.second) repeated(placed.first->first);
        member_ = &placed.first->second;
        keys_.back() = &placed.first->first;
        return true;
    }

    bool parse_error(std::size_t, const std::string &, const nlohmann::detail::exception &e) override {
        // The parser repeats what it last read, which may be a whole runaway token.
        throw InputError(source_ + " is not valid JSON: " + shortened(e.what()));
    }

private:
    // Where the events go while a claimed array is open and no element of it is being built as a
    // value: between its elements, inside a record, or inside an array member of the record.
    enum class State { between, inRecord, inMemberArray };

    bool inRecords() const { return records_ && open_.size() == recordsBase_; }

    [[noreturn]] void repeated(const std::string &name) const {
        throw InputError(source_ + ": the key " + quoted(name) + " appears twice in one object");
    }

    template <typename Value>
    bool scalar(Value &&value) {
        if (!inRecords()) {
            place(std::forward<Value>(value));
        } else if (state_ == State::between) {
            records_->addValue(json(std::forward<Value>(value)));
        } else if (state_ == State::inRecord) {
            records_->addScalarMember(pendingKey_, json(std::forward<Value>(value)));
        } else {
            records_->addArrayItem(json(std::forward<Value>(value)));
        }
        return true;
    }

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

    // The open record becomes a value built on as any other: the object, and its last member when
    // that array is still open, go on the stack of open values. `valueDue`: a member's key was read
    // and its value is what comes next.
    void takeBackRecord(bool valueDue) {
        json *record = records_->addValue(records_->takeOpenRecord());
        open_.push_back(record);
        keys_.push_back(nullptr);
        if (state_ == State::inMemberArray) {
            const auto member = record->get_ref<json::object_t &>().find(pendingKey_);
            keys_.back() = &member->first;
            open_.push_back(&member->second);
            keys_.push_back(nullptr);
        } else if (valueDue) {
            const auto placed = record->get_ref<json::object_t &>().emplace(pendingKey_, nullptr);
            member_ = &placed.first->second;
            keys_.back() = &placed.first->first;
        }
        state_ = State::between;
    }

    void enter() {
        if (depth_ >= kMaxJsonDepth)
            throw InputError(source_ + " nests arrays and objects more than " + std::to_string(kMaxJsonDepth) +
                             " deep");
        ++depth_;
    }

    bool close() {
        open_.pop_back();
        keys_.pop_back();
        return true;
    }

    // Whether the array about to open lies at a path the caller claimed.
    bool claims() const {
        for (const JsonPath &path : claimed_) {
            if (path.size() != open_.size()) continue;
            bool same = true;
            for (std::size_t i = 0; i < path.size() && same; ++i)
                same = path[i] == "*" || (keys_[i] && *keys_[i] == path[i]);
            if (same) return true;
        }
        return false;
    }

    std::string source_;
    const std::vector<JsonPath> &claimed_;
    json root_;
    std::vector<json *> open_;               // the arrays and objects still open, innermost last
    std::vector<const std::string *> keys_;  // for each, the key whose value is being read (objects)
    json *member_ = nullptr;                 // where the value of the key just read goes
    std::size_t depth_ = 0;                  // every array and object open, records' included

    JsonRecordArrays arrays_;
    JsonRecords *records_ = nullptr;  // the claimed array being read, if any
    std::size_t recordsBase_ = 0;     // open_'s size while its events go to records_
    State state_ = State::between;
    std::string pendingKey_;          // the record's member being read
};

}  // namespace

StrictJson parseStrictJson(const std::string &text, const std::string &source, const std::vector<JsonPath> &records) {
    const std::size_t nul = text.find('\0');
    if (nul != std::string::npos)
        throw InputError(source + " holds a NUL byte at offset " + std::to_string(nul));
    StrictBuilder builder(source, records);
    json::sax_parse(text, &builder);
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

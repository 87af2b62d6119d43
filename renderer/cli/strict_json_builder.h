// The strict reader's value (strict_json.h), built from the events of RapidJSON's reader one
// at a time and without recursion. The builder refuses a key repeated in one object (the object
// being built answers that) and nesting beyond kMaxJsonDepth by throwing InputError, and a string or
// number that nlohmann's own parser would refuse (a \u escape of a lone low surrogate, a number
// beyond the range of a double) by stopping the reader, with refusal() saying why. Numbers come as
// their text and are read as nlohmann's parser reads them (json_number.h). nlohmann's parser with a
// callback would refuse repeated keys itself, but it scans the parent array again after every
// object, which makes a long array of objects cost the square of its length.
//
// Arrays at a claimed path are filled into JsonRecords instead (json_records.h); an element that
// turns out not to be a record is taken back as a value and built on from there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>
#include <rapidjson/reader.h>

#include "renderer/cli/json_syntax_error.h"
#include "renderer/cli/strict_json.h"

namespace vellora_render {

// How the reader goes: without recursion however deep the text nests (the builder counts the depth
// and stops it), numbers as their text (the reader's own conversion is not always the nearest
// double), and strings checked to be UTF-8.
constexpr unsigned kStrictReaderFlags =
    rapidjson::kParseIterativeFlag | rapidjson::kParseNumbersAsStringsFlag | rapidjson::kParseValidateEncodingFlag;

class StrictBuilder {
public:
    using Ch = char;
    using Size = rapidjson::SizeType;

    StrictBuilder(const std::string &source, const std::vector<JsonPath> &claimed)
        : source_(source), claimed_(claimed) {}

    StrictJson take() { return StrictJson{std::move(root_), std::move(arrays_)}; }
    // Why the builder stopped the reader, at the reader's offset (past a string's closing quote,
    // at a number's first byte); the reason is null when it did not.
    JsonRefusal refusal(std::size_t offset) const {
        return JsonRefusal{refusal_, refusedToken_ == JsonToken::string ? offset - 1 : offset, refusedToken_};
    }

    // The reader's events.
    bool Null() { return scalar(nullptr); }
    bool Bool(bool value) { return scalar(value); }
    bool RawNumber(const Ch *text, Size length, bool copy);
    bool String(const Ch *text, Size length, bool copy);
    bool StartObject();
    bool Key(const Ch *text, Size length, bool copy);
    bool EndObject(Size members);
    bool StartArray();
    bool EndArray(Size elements);
    // Numbers as values, which the reader sends only where it converts them itself (not with
    // kStrictReaderFlags).
    bool Int(int value) { return scalar(std::int64_t{value}); }
    bool Uint(unsigned value) { return scalar(std::uint64_t{value}); }
    bool Int64(std::int64_t value) { return scalar(value); }
    bool Uint64(std::uint64_t value) { return scalar(value); }
    bool Double(double value) { return scalar(value); }

private:
    // Where the events go while a claimed array is open and no element of it is being built as a
    // value: between its elements, inside a record, or inside an array member of the record.
    enum class State { between, inRecord, inMemberArray };

    bool inRecords() const { return records_ && open_.size() == recordsBase_; }
    bool refuse(const char *reason, JsonToken token);
    [[noreturn]] void repeated(std::string_view name) const;
    bool recordKey(std::string_view name);
    void takeBackRecord(bool valueDue);
    void enter();
    bool close();
    bool claims() const;

    template <typename Value>
    bool scalar(Value &&value) {
        if (!inRecords()) {
            place(std::forward<Value>(value));
        } else if (state_ == State::between) {
            records_->addValue(nlohmann::json(std::forward<Value>(value)));
        } else if (state_ == State::inRecord) {
            records_->addScalarMember(pendingName_, std::forward<Value>(value));
        } else {
            records_->addArrayItem(std::forward<Value>(value));
        }
        return true;
    }

    template <typename Value>
    nlohmann::json *place(Value &&value) {
        if (open_.empty()) {
            root_ = nlohmann::json(std::forward<Value>(value));
            return &root_;
        }
        if (open_.back()->is_array()) {
            open_.back()->emplace_back(std::forward<Value>(value));
            return &open_.back()->back();
        }
        *member_ = nlohmann::json(std::forward<Value>(value));
        return member_;
    }

    std::string source_;
    const std::vector<JsonPath> &claimed_;
    nlohmann::json root_;
    std::vector<nlohmann::json *> open_;     // the arrays and objects still open, innermost last
    std::vector<const std::string *> keys_;  // for each, the key whose value is being read (objects)
    nlohmann::json *member_ = nullptr;       // where the value of the key just read goes
    std::size_t depth_ = 0;                  // every array and object open, records' included

    JsonRecordArrays arrays_;
    JsonRecords *records_ = nullptr;  // the claimed array being read, if any
    std::size_t recordsBase_ = 0;     // open_'s size while its events go to records_
    State state_ = State::between;
    std::uint32_t pendingName_ = 0;   // the record's member being read, as the records' name index

    const char *refusal_ = nullptr;
    JsonToken refusedToken_ = JsonToken::other;
};

}  // namespace vellora_render

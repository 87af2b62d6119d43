#include "renderer/cli/strict_json_builder.h"

#include "renderer/cli/json_number.h"
#include "renderer/cli/quoted_input.h"
#include "renderer/imagefiles/input_error.h"

namespace vellora_render {

namespace {

using nlohmann::json;

// RapidJSON writes a \u escape of a low surrogate with no high one before it as the three bytes of
// that surrogate, which are no UTF-8; the text itself holds none, as the reader checks it.
// Most strings are a few bytes (member names), where a loop costs less than a call.
bool holdsLoneSurrogate(std::string_view text) {
    for (std::size_t i = 0; i + 1 < text.size(); ++i)
        if (static_cast<unsigned char>(text[i]) == 0xED && static_cast<unsigned char>(text[i + 1]) >= 0xA0) return true;
    return false;
}

const char *const kLoneSurrogate = "a \\u escape of a low surrogate without a high one before it in a string";

}  // namespace

bool StrictBuilder::refuse(const char *reason, JsonToken token) {
    refusal_ = reason;
    refusedToken_ = token;
    return false;
}

void StrictBuilder::repeated(std::string_view name) const {
    throw InputError(source_ + ": the key " + quoted(name) + " appears twice in one object");
}

bool StrictBuilder::RawNumber(const Ch *text, Size length, bool) {
    JsonNumber number;
    if (!readJsonNumber(std::string_view(text, length), &number))
        return refuse("a number beyond the range of a double", JsonToken::number);
    switch (number.kind) {
    case JsonNumber::Kind::natural: return scalar(number.natural);
    case JsonNumber::Kind::integer: return scalar(number.integer);
    default: return scalar(number.real);
    }
}

bool StrictBuilder::String(const Ch *text, Size length, bool) {
    if (holdsLoneSurrogate(std::string_view(text, length))) return refuse(kLoneSurrogate, JsonToken::string);
    return scalar(std::string(text, length));
}

bool StrictBuilder::StartObject() {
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

bool StrictBuilder::StartArray() {
    enter();
    if (inRecords()) {
        if (state_ == State::between) {
            open_.push_back(records_->addValue(json::value_t::array));
            keys_.push_back(nullptr);
            return true;
        }
        if (state_ == State::inRecord) {
            records_->beginArrayMember(pendingName_);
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

bool StrictBuilder::EndObject(Size) {
    --depth_;
    if (inRecords()) {
        state_ = State::between;
        return true;
    }
    return close();
}

bool StrictBuilder::EndArray(Size) {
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

bool StrictBuilder::Key(const Ch *text, Size length, bool) {
    const std::string_view name(text, length);
    if (holdsLoneSurrogate(name)) return refuse(kLoneSurrogate, JsonToken::string);
    if (inRecords()) {
        if (recordKey(name)) return true;
        takeBackRecord(false);
    }
    const auto placed = open_.back()->get_ref<json::object_t &>().emplace(name, nullptr);
    if (!placed.second) repeated(name);
    member_ = &placed.first->second;
    keys_.back() = &placed.first->first;
    return true;
}

// A member of the open record under `name`, unless the record or the array's names are full.
bool StrictBuilder::recordKey(std::string_view name) {
    const int known = records_->memberName(name);
    if (known >= 0 && records_->recordHas(static_cast<std::uint32_t>(known))) repeated(name);
    if (records_->recordFull() || (known < 0 && records_->namesFull())) return false;
    pendingName_ = known >= 0 ? static_cast<std::uint32_t>(known) : records_->addName(name);
    return true;
}

// The open record becomes a value built on as any other: the object, and its last member when
// that array is still open, go on the stack of open values. `valueDue`: a member's key was read
// and its value is what comes next.
void StrictBuilder::takeBackRecord(bool valueDue) {
    json *record = records_->addValue(records_->takeOpenRecord());
    open_.push_back(record);
    keys_.push_back(nullptr);
    if (state_ == State::inMemberArray) {
        const auto member = record->get_ref<json::object_t &>().find(records_->name(pendingName_));
        keys_.back() = &member->first;
        open_.push_back(&member->second);
        keys_.push_back(nullptr);
    } else if (valueDue) {
        const auto placed = record->get_ref<json::object_t &>().emplace(records_->name(pendingName_), nullptr);
        member_ = &placed.first->second;
        keys_.back() = &placed.first->first;
    }
    state_ = State::between;
}

void StrictBuilder::enter() {
    if (depth_ >= kMaxJsonDepth)
        throw InputError(source_ + " nests arrays and objects more than " + std::to_string(kMaxJsonDepth) + " deep");
    ++depth_;
}

bool StrictBuilder::close() {
    open_.pop_back();
    keys_.pop_back();
    return true;
}

// Whether the array about to open lies at a path the caller claimed.
bool StrictBuilder::claims() const {
    for (const JsonPath &path : claimed_) {
        if (path.size() != open_.size()) continue;
        bool same = true;
        for (std::size_t i = 0; i < path.size() && same; ++i)
            same = path[i] == "*" || (keys_[i] && *keys_[i] == path[i]);
        if (same) return true;
    }
    return false;
}

}  // namespace vellora_render

/*
 * Stores each array element either as a span of members pointing at scalars in shared arrays, or
 * as a whole library value, and rebuilds the library's form on request. Filling only appends: a
 * record's members, their scalars and any texts go on the tails of their arrays, so only the last
 * element can be open and it can be taken back by cutting those tails. Each member or array item
 * therefore has to be finished before the next is begun.
 */
#include "renderer/cli/json_records.h"

#include <utility>

namespace vellora_render {

using nlohmann::json;

namespace {

// Member names are a few bytes, where a loop costs less than a call to compare them.
bool same(const std::string &a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < b.size(); ++i)
        if (a[i] != b[i]) return false;
    return true;
}

}  // namespace

json JsonRecords::value(std::size_t index) const {
    const Scalar &s = scalars_[index];
    switch (kinds_[index]) {
    case json::value_t::number_float: return s.number;
    case json::value_t::number_integer: return s.integer;
    case json::value_t::number_unsigned: return s.natural;
    case json::value_t::boolean: return s.boolean;
    case json::value_t::string: return texts_[s.text];
    default: return nullptr;
    }
}

// Integers are converted to double, so one beyond 2^53 in magnitude may come back rounded.
bool JsonRecords::number(std::size_t index, double *out) const {
    const Scalar &s = scalars_[index];
    switch (kinds_[index]) {
    case json::value_t::number_float: *out = s.number; return true;
    case json::value_t::number_integer: *out = static_cast<double>(s.integer); return true;
    case json::value_t::number_unsigned: *out = static_cast<double>(s.natural); return true;
    default: return false;
    }
}

int JsonRecords::nameIndex(std::string_view name) const {
    for (std::size_t i = 0; i < names_.size(); ++i)
        if (same(names_[i], name)) return static_cast<int>(i);
    return -1;
}

// Tries the name last used at this place before searching them all: once {"a":1,"b":2} is filled,
// the next record's second member is compared with "b" first. The bound on names_ matters before
// the first name is added, when lastNameAt_ still holds zeros.
int JsonRecords::memberName(std::string_view name) const {
    const Element &open = elements_.back();
    const std::uint32_t place = open.end - open.begin;
    if (place < kMaxRecordMembers && lastNameAt_[place] < names_.size() && same(names_[lastNameAt_[place]], name))
        return static_cast<int>(lastNameAt_[place]);
    return nameIndex(name);
}

json JsonRecords::memberValue(const Member &member) const {
    // Length 0 is an empty array, so only a negative length means a single value.
    if (member.length < 0) return value(member.first);
    json items(json::value_t::array);
    auto &array = items.get_ref<json::array_t &>();
    array.reserve(static_cast<std::size_t>(member.length));
    for (std::uint32_t k = 0; k < static_cast<std::uint32_t>(member.length); ++k) array.push_back(value(member.first + k));
    return items;
}

const json &JsonRecords::element(std::size_t i, json &scratch) const {
    if (!isRecord(i)) return held_[elements_[i].end];
    scratch = json(json::value_t::object);
    for (std::size_t m = firstMember(i); m < endMember(i); ++m) scratch[names_[members_[m].name]] = memberValue(members_[m]);
    return scratch;
}

std::uint32_t JsonRecords::addName(std::string_view name) {
    names_.emplace_back(name);
    return static_cast<std::uint32_t>(names_.size() - 1);
}

void JsonRecords::beginRecord() {
    const auto at = static_cast<std::uint32_t>(members_.size());
    elements_.push_back(Element{at, at});
}

bool JsonRecords::recordFull() const {
    const Element &open = elements_.back();
    return open.end - open.begin >= kMaxRecordMembers;
}

bool JsonRecords::recordHas(std::uint32_t name) const {
    const Element &open = elements_.back();
    for (std::uint32_t m = open.begin; m < open.end; ++m)
        if (members_[m].name == name) return true;
    return false;
}

void JsonRecords::addScalar(std::string &&value) {
    push(json::value_t::string).text = texts_.size();
    texts_.push_back(std::move(value));
}

// Texts are appended in the order of their scalars, so the first text found has the lowest index
// and everything from it on belongs to the removed scalars. If the removed texts have indexes 4
// and 5, texts_ is cut to 4.
void JsonRecords::removeScalarsFrom(std::size_t first) {
    for (std::size_t k = first; k < kinds_.size(); ++k) {
        if (kinds_[k] == json::value_t::string) {
            texts_.resize(scalars_[k].text);
            break;
        }
    }
    scalars_.shrink(first);
    kinds_.shrink(first);
}

// Must run before the member's scalar is added, because first is the index the next scalar will
// get. The record must not be full, or the place would run past lastNameAt_.
void JsonRecords::addMember(std::uint32_t name, std::int32_t length) {
    Element &open = elements_.back();
    lastNameAt_[open.end - open.begin] = name;
    members_.push_back(Member{name, length, static_cast<std::uint32_t>(scalars_.size())});
    open.end = static_cast<std::uint32_t>(members_.size());
}

json JsonRecords::takeOpenRecord() {
    json scratch;
    element(elements_.size() - 1, scratch);
    const Element open = elements_.back();
    // The first member's first scalar starts all the record's scalars; an empty record has no such
    // member to read.
    if (open.end > open.begin) removeScalarsFrom(members_[open.begin].first);
    members_.shrink(open.begin);
    elements_.pop_back();
    return scratch;
}

json *JsonRecords::addValue(json value) {
    held_.push_back(std::move(value));
    elements_.push_back(Element{kHeld, static_cast<std::uint32_t>(held_.size() - 1)});
    // A deque keeps references to its elements valid when it grows at the end, so the pointer
    // outlives later additions.
    return &held_.back();
}

// The marker has to come from add() on this same object, since its binary subtype is the index
// into arrays_: the third array added has subtype 2.
const JsonRecords *JsonRecordArrays::of(const json &value) const {
    if (!value.is_binary()) return nullptr;
    return &arrays_[static_cast<std::size_t>(value.get_binary().subtype())];
}

JsonRecords &JsonRecordArrays::add(json *marker) {
    *marker = json::binary(json::binary_t::container_type{}, arrays_.size());
    arrays_.emplace_back();
    return arrays_.back();
}

}  // namespace vellora_render

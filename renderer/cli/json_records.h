// Long arrays of small objects (a mask's vertices, a control's keys) held without a value of the JSON
// library per element. Such a value costs a few hundred bytes and half a dozen allocations, which for
// a million vertices is most of the reading time and most of its memory. The strict reader
// (strict_json_file.h) fills a JsonRecords for each array its caller claims and leaves a marker in
// the value at the array's place; the caller reads the elements through the marker.
//
// An element is held as a record when it is an object of at most kMaxRecordMembers members, each a
// number, true, false, null, text, or an array of those; anything else (an element of another form, a
// deeper object) is held as the library's own value. Either way element() gives back exactly what the
// library would have built, so that checks and messages can read it as before. A record's scalars
// take 9 bytes each rather than the library's 16 and nothing to free one by one: a million vertices
// are six million numbers, and their memory is fresh from the system on a process's first read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "renderer/cli/block_array.h"

namespace vellora_render {

class JsonRecords {
public:
    static constexpr std::size_t kMaxRecordMembers = 8;
    // Distinct member names across the array; past them elements are held as values.
    static constexpr std::size_t kMaxMemberNames = 16;

    struct Member {
        std::uint32_t name;   // index into the array's names (name())
        std::int32_t length;  // -1: one value at value(first); otherwise an array of `length` values
        std::uint32_t first;
    };

    std::size_t size() const { return elements_.size(); }
    bool empty() const { return elements_.empty(); }
    // Whether element i is held as a record; if so, its members in the order written are
    // member(m) for m from firstMember(i) up to endMember(i).
    bool isRecord(std::size_t i) const { return elements_[i].begin != kHeld; }
    std::size_t firstMember(std::size_t i) const { return elements_[i].begin; }
    std::size_t endMember(std::size_t i) const { return elements_[i].end; }
    const Member &member(std::size_t m) const { return members_[m]; }
    // A record's scalar as the library's value.
    nlohmann::json value(std::size_t index) const;
    // The same when it is a number, as a double; false for any other kind.
    bool number(std::size_t index, double *out) const;
    // The index of a member name in this array, or -1 when it has no such name.
    int nameIndex(std::string_view name) const;
    const std::string &name(std::uint32_t index) const { return names_[index]; }

    // Element i as the library's value: a reference to the value held, or `scratch` filled from
    // the record.
    const nlohmann::json &element(std::size_t i, nlohmann::json &scratch) const;

    // Filling, in the order of the text (the strict reader's side). A member is added under a name
    // known to the array (memberName, addName); when the record is full, or the name would be one
    // too many, the record is to be taken back as a value instead (takeOpenRecord).
    void beginRecord();
    bool recordFull() const;
    bool namesFull() const { return names_.size() >= kMaxMemberNames; }
    // nameIndex for the open record's next member, which is most often the one at its place in the
    // record before.
    int memberName(std::string_view name) const;
    std::uint32_t addName(std::string_view name);
    bool recordHas(std::uint32_t name) const;
    // The scalars are of the kinds the library's parser gives: double, std::int64_t, std::uint64_t,
    // bool, nullptr and std::string.
    template <typename Value>
    void addScalarMember(std::uint32_t name, Value &&value) {
        addMember(name, -1);
        addScalar(std::forward<Value>(value));
    }
    void beginArrayMember(std::uint32_t name) { addMember(name, 0); }
    template <typename Value>
    void addArrayItem(Value &&value) {
        addScalar(std::forward<Value>(value));
        ++members_.back().length;
    }
    // The open record as the library's value, removed from the records; its last member, when
    // still an open array, is in it with the items read so far.
    nlohmann::json takeOpenRecord();
    // Adds an element held as the library's value; its place stays valid.
    nlohmann::json *addValue(nlohmann::json value);

private:
    static constexpr std::uint32_t kHeld = UINT32_MAX;

    struct Element {
        std::uint32_t begin, end;  // members_[begin, end) for a record; kHeld and the index into held_
    };

    // A scalar's bits; what they are is in the kind beside it, the library's own type tag.
    union Scalar {
        double number;
        std::int64_t integer;
        std::uint64_t natural;
        bool boolean;
        std::size_t text;  // index into texts_
    };

    void addMember(std::uint32_t name, std::int32_t length);
    void addScalar(double value) { push(nlohmann::json::value_t::number_float).number = value; }
    void addScalar(std::int64_t value) { push(nlohmann::json::value_t::number_integer).integer = value; }
    void addScalar(std::uint64_t value) { push(nlohmann::json::value_t::number_unsigned).natural = value; }
    void addScalar(bool value) { push(nlohmann::json::value_t::boolean).boolean = value; }
    void addScalar(std::nullptr_t) { push(nlohmann::json::value_t::null); }
    void addScalar(std::string &&value);
    Scalar &push(nlohmann::json::value_t kind) {
        kinds_.push_back(kind);
        scalars_.push_back(Scalar{});
        return scalars_.back();
    }
    void removeScalarsFrom(std::size_t first);
    nlohmann::json memberValue(const Member &member) const;

    std::vector<std::string> names_;
    std::uint32_t lastNameAt_[kMaxRecordMembers] = {};  // each place's name in the last record filled
    BlockArray<Member> members_;
    BlockArray<Scalar> scalars_;
    BlockArray<nlohmann::json::value_t> kinds_;
    std::vector<std::string> texts_;
    BlockArray<Element> elements_;
    std::deque<nlohmann::json> held_;
};

// The claimed arrays of one document, each found through the marker at its place in the value.
class JsonRecordArrays {
public:
    // The records behind `value` when it is such a marker, otherwise null.
    const JsonRecords *of(const nlohmann::json &value) const;
    // A new array's records and the marker that stands for it.
    JsonRecords &add(nlohmann::json *marker);

private:
    std::deque<JsonRecords> arrays_;  // adding one leaves the others in place
};

}  // namespace vellora_render

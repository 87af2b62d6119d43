// Long arrays of small objects (a mask's vertices, a control's keys) held without a value of the JSON
// library per element. Such a value costs a few hundred bytes and half a dozen allocations, which for
// a million vertices is most of the reading time and most of its memory. The strict reader
// (strict_json_file.h) fills a JsonRecords for each array its caller claims and leaves a marker in
// the value at the array's place; the caller reads the elements through the marker.
//
// An element is held as a record when it is an object of at most kMaxRecordMembers members, each a
// number, true, false, null, text, or an array of those; anything else (an element of another form, a
// deeper object) is held as the library's own value. Either way element() gives back exactly what the
// library would have built, so that checks and messages can read it as before.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace vellora_render {

class JsonRecords {
public:
    static constexpr std::size_t kMaxRecordMembers = 8;
    // Distinct member names across the array; past them elements are held as values.
    static constexpr std::size_t kMaxMemberNames = 16;

    struct Member {
        std::uint32_t name;   // index into names()
        std::int32_t length;  // -1: one value at values()[first]; otherwise an array of `length` values
        std::uint32_t first;
    };

    std::size_t size() const { return elements_.size(); }
    bool empty() const { return elements_.empty(); }
    // Whether element i is held as a record; if so, its members in the order written are
    // member(m) for m from firstMember(i) up to endMember(i).
    bool isRecord(std::size_t i) const { return elements_[i].value < 0; }
    std::size_t firstMember(std::size_t i) const { return elements_[i].begin; }
    std::size_t endMember(std::size_t i) const { return elements_[i].end; }
    const Member &member(std::size_t m) const { return members_[m]; }
    const nlohmann::json &value(std::size_t index) const { return values_[index]; }
    // The index of a member name in this array, or -1 when no record uses it.
    int nameIndex(const char *name) const;

    // Element i as the library's value: a reference to the value held, or `scratch` filled from
    // the record.
    const nlohmann::json &element(std::size_t i, nlohmann::json &scratch) const;

    // Filling, in the order of the text (the strict reader's side).
    void beginRecord();
    // False when the name would pass kMaxMemberNames or the record kMaxRecordMembers; the record
    // is then to be taken back as a value (takeOpenRecord).
    bool canAddMember(const std::string &name) const;
    bool recordHas(const std::string &name) const;
    void addScalarMember(const std::string &name, nlohmann::json value);
    void beginArrayMember(const std::string &name);
    void addArrayItem(nlohmann::json value);
    // The open record as the library's value, removed from the records; its last member, when
    // still an open array, is in it with the items read so far.
    nlohmann::json takeOpenRecord();
    // Adds an element held as the library's value; its place stays valid.
    nlohmann::json *addValue(nlohmann::json value);

private:
    struct Element {
        std::uint32_t begin = 0, end = 0;  // members_[begin, end) for a record
        std::int64_t value = -1;           // index into held_ for an element held as a value
    };

    std::uint32_t nameOf(const std::string &name);
    nlohmann::json memberValue(const Member &member) const;

    // In blocks rather than one growing run each: a run of hundreds of megabytes moved to a larger
    // one as it grows would take fresh pages from the system at every step.
    std::vector<std::string> names_;
    std::deque<Member> members_;
    std::deque<nlohmann::json> values_;  // scalars only: no allocation per value but for text
    std::deque<Element> elements_;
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
    std::vector<JsonRecords> arrays_;
};

}  // namespace vellora_render

#include "renderer/cli/json_records.h"

#include <utility>

namespace vellora_render {

using nlohmann::json;

int JsonRecords::nameIndex(const char *name) const {
    for (std::size_t i = 0; i < names_.size(); ++i)
        if (names_[i] == name) return static_cast<int>(i);
    return -1;
}

json JsonRecords::memberValue(const Member &member) const {
    if (member.length < 0) return values_[member.first];
    json items(json::value_t::array);
    items.get_ref<json::array_t &>().assign(values_.begin() + member.first,
                                             values_.begin() + member.first + static_cast<std::uint32_t>(member.length));
    return items;
}

const json &JsonRecords::element(std::size_t i, json &scratch) const {
    if (!isRecord(i)) return held_[static_cast<std::size_t>(elements_[i].value)];
    scratch = json(json::value_t::object);
    for (std::size_t m = firstMember(i); m < endMember(i); ++m) scratch[names_[members_[m].name]] = memberValue(members_[m]);
    return scratch;
}

std::uint32_t JsonRecords::nameOf(const std::string &name) {
    for (std::size_t i = 0; i < names_.size(); ++i)
        if (names_[i] == name) return static_cast<std::uint32_t>(i);
    names_.push_back(name);
    return static_cast<std::uint32_t>(names_.size() - 1);
}

void JsonRecords::beginRecord() {
    const auto at = static_cast<std::uint32_t>(members_.size());
    elements_.push_back(Element{at, at, -1});
}

bool JsonRecords::canAddMember(const std::string &name) const {
    const Element &open = elements_.back();
    if (open.end - open.begin >= kMaxRecordMembers) return false;
    return names_.size() < kMaxMemberNames || nameIndex(name.c_str()) >= 0;
}

bool JsonRecords::recordHas(const std::string &name) const {
    const Element &open = elements_.back();
    for (std::uint32_t m = open.begin; m < open.end; ++m)
        if (names_[members_[m].name] == name) return true;
    return false;
}

void JsonRecords::addScalarMember(const std::string &name, json value) {
    members_.push_back(Member{nameOf(name), -1, static_cast<std::uint32_t>(values_.size())});
    values_.push_back(std::move(value));
    elements_.back().end = static_cast<std::uint32_t>(members_.size());
}

void JsonRecords::beginArrayMember(const std::string &name) {
    members_.push_back(Member{nameOf(name), 0, static_cast<std::uint32_t>(values_.size())});
    elements_.back().end = static_cast<std::uint32_t>(members_.size());
}

void JsonRecords::addArrayItem(json value) {
    values_.push_back(std::move(value));
    ++members_.back().length;
}

json JsonRecords::takeOpenRecord() {
    json scratch;
    element(elements_.size() - 1, scratch);
    const Element open = elements_.back();
    if (open.end > open.begin) values_.resize(members_[open.begin].first);
    members_.resize(open.begin);
    elements_.pop_back();
    return scratch;
}

json *JsonRecords::addValue(json value) {
    held_.push_back(std::move(value));
    elements_.push_back(Element{0, 0, static_cast<std::int64_t>(held_.size() - 1)});
    return &held_.back();
}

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

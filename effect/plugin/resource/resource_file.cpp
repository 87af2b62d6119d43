#include "effect/plugin/resource/resource_file.h"

#include <stdexcept>
#include <utility>

namespace vellora_resource {

namespace {

constexpr uint32_t kDataStart = 256;  // the header, then the reserved space
// Header copy, next-map handle, file number, attributes, type-list and name-list offsets.
constexpr uint32_t kMapHeaderSize = 28;
constexpr uint32_t kTypeEntrySize = 8;   // type, count - 1, offset of its reference list
constexpr uint32_t kReferenceSize = 12;  // id, name offset, attributes, data offset, handle
constexpr uint32_t kLargestDataOffset = 0xFFFFFF;  // a reference holds it in three bytes
constexpr uint32_t kLargestMap = 0xFFFF;           // the name list's offset is 16 bits
constexpr uint16_t kNoName = 0xFFFF;

struct TypeGroup {
    std::string type;
    std::vector<const Resource *> members;
};

std::vector<TypeGroup> groupByType(const std::vector<Resource> &resources) {
    std::vector<TypeGroup> groups;
    for (const Resource &r : resources) {
        if (r.type.size() != 4) throw std::invalid_argument("not a four-character type: " + r.type);
        TypeGroup *group = nullptr;
        for (TypeGroup &g : groups) {
            if (g.type == r.type) group = &g;
        }
        if (!group) {
            groups.push_back({r.type, {}});
            group = &groups.back();
        }
        for (const Resource *m : group->members) {
            if (m->id == r.id) {
                throw std::invalid_argument("resource " + r.type + " " + std::to_string(r.id) +
                                            " given twice");
            }
        }
        group->members.push_back(&r);
    }
    return groups;
}

class BigEndianBytes {
public:
    void u8(uint32_t v) { bytes.push_back(static_cast<uint8_t>(v)); }
    void u16(uint32_t v) {
        u8(v >> 8);
        u8(v);
    }
    void u24(uint32_t v) {
        u8(v >> 16);
        u16(v);
    }
    void u32(uint32_t v) {
        u16(v >> 16);
        u16(v);
    }
    void append(const std::string &text) { bytes.insert(bytes.end(), text.begin(), text.end()); }
    void append(const std::vector<uint8_t> &more) {
        bytes.insert(bytes.end(), more.begin(), more.end());
    }

    std::vector<uint8_t> bytes;
};

// The data area, and where each resource's length lies in it (in the order of the groups).
std::pair<BigEndianBytes, std::vector<uint32_t>> dataArea(const std::vector<TypeGroup> &groups) {
    BigEndianBytes area;
    std::vector<uint32_t> offsets;
    for (const TypeGroup &g : groups) {
        for (const Resource *r : g.members) {
            const size_t at = area.bytes.size();
            if (at > kLargestDataOffset || r->data.size() > UINT32_MAX - kDataStart - 4 - at) {
                throw std::invalid_argument("more resource data than a resource file can address");
            }
            offsets.push_back(static_cast<uint32_t>(at));
            area.u32(static_cast<uint32_t>(r->data.size()));
            area.append(r->data);
        }
    }
    return {std::move(area), offsets};
}

void header(BigEndianBytes &out, uint32_t dataLength, uint32_t mapLength) {
    out.u32(kDataStart);
    out.u32(kDataStart + dataLength);
    out.u32(dataLength);
    out.u32(mapLength);
}

// The type list starts with its count; each type's reference-list offset counts from there.
void typeList(BigEndianBytes &out, const std::vector<TypeGroup> &groups) {
    const uint32_t listSize = 2 + kTypeEntrySize * static_cast<uint32_t>(groups.size());
    out.u16(static_cast<uint32_t>(groups.size() - 1));
    uint32_t referencesBefore = 0;
    for (const TypeGroup &g : groups) {
        out.append(g.type);
        out.u16(static_cast<uint32_t>(g.members.size() - 1));
        out.u16(listSize + kReferenceSize * referencesBefore);
        referencesBefore += static_cast<uint32_t>(g.members.size());
    }
}

void referenceLists(BigEndianBytes &out, const std::vector<TypeGroup> &groups,
                    const std::vector<uint32_t> &dataOffsets) {
    size_t index = 0;
    for (const TypeGroup &g : groups) {
        for (const Resource *r : g.members) {
            out.u16(static_cast<uint16_t>(r->id));
            out.u16(kNoName);
            out.u8(0);  // attributes
            out.u24(dataOffsets[index++]);
            out.u32(0);  // handle: the Resource Manager's, zero on disk
        }
    }
}

}  // namespace

std::vector<uint8_t> classicResourceFile(const std::vector<Resource> &resources) {
    const std::vector<TypeGroup> groups = groupByType(resources);
    auto [data, dataOffsets] = dataArea(groups);
    const uint32_t dataLength = static_cast<uint32_t>(data.bytes.size());
    const size_t mapSize = kMapHeaderSize + 2 + kTypeEntrySize * groups.size() +
                           kReferenceSize * resources.size();
    if (mapSize > kLargestMap) {
        throw std::invalid_argument("more resources than a resource map can list");
    }
    const uint32_t mapLength = static_cast<uint32_t>(mapSize);

    BigEndianBytes file;
    header(file, dataLength, mapLength);
    file.bytes.resize(kDataStart, 0);
    file.append(data.bytes);

    header(file, dataLength, mapLength);
    file.u32(0);  // handle to the next map: the Resource Manager's, zero on disk
    file.u16(0);  // file reference number: likewise
    file.u16(0);  // attributes of the file
    file.u16(kMapHeaderSize);
    file.u16(mapLength);  // the name list is empty and ends the map
    typeList(file, groups);
    referenceLists(file, groups, dataOffsets);
    return std::move(file.bytes);
}

}  // namespace vellora_resource

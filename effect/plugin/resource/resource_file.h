// The classic resource file that a macOS plug-in bundle carries in Contents/Resources, where the
// host looks for the effect's PiPL. Its layout: a 16-byte header (where the data area and the map
// lie and how long each is), the space up to byte 256 that the format keeps for the system and the
// application, the data area (each resource as a 32-bit length and its bytes), and the map (a copy
// of the header, then the type list, each type's reference list and the name list). Every number
// is big-endian; four-character codes read forwards.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vellora_resource {

struct Resource {
    std::string type;  // four characters, e.g. "PiPL"
    int16_t id = 0;
    std::vector<uint8_t> data;
};

// The whole file. Resources are listed by type in the order each type first appears, each type's
// resources in the order given; none has a name or attributes. Throws std::invalid_argument for a
// type that is not four characters, a type and id given twice, or more data or resources than the
// format's offsets can reach.
std::vector<uint8_t> classicResourceFile(const std::vector<Resource> &resources);

}  // namespace vellora_resource

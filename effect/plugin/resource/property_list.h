// The effect's declaration property list: the bytes of the Windows module's PiPL resource and of
// the macOS bundle's, written from the same constants that Global Setup and the declaration call
// use (effect/plugin/effect_identity.h), so that no value is written twice.
//
// The two platforms differ only in byte order (numbers and four-character codes alike) and in the
// keys that name the entry point: "8664" on Windows x64, "mi64" and "ma64" on macOS.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vellora_resource {

enum class ByteOrder { Little, Big };

struct PropertyListFormat {
    ByteOrder order;
    std::vector<std::string> entryPointKeys;  // four characters each, in the order they are listed
};

// The whole property list: header, then every property. Throws std::invalid_argument for an entry
// key that is not four characters.
std::vector<uint8_t> effectPropertyList(const PropertyListFormat &format);

}  // namespace vellora_resource

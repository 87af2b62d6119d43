/*
 * Builds the property list in memory as one byte vector: a short header, then a run of tagged
 * properties, with every number in the byte order the caller picks. effectPropertyList drives a
 * single writer, and each property's data comes from a small callback that writes into that same
 * writer, so a length is known only afterwards and is patched in. The header's property count goes
 * out before any property and has to agree with the calls that follow. A malformed key or an
 * overlong string ends the build with std::invalid_argument.
 */
#include "effect/plugin/resource/property_list.h"

#include <stdexcept>

#include "effect/plugin/effect_identity.h"

namespace vellora_resource {

namespace {

using namespace vellora;

// Values only the resource holds; the declaration call and the commands have no counterpart.
constexpr uint16_t kPropertyListVersionMajor = 2;
constexpr uint16_t kPropertyListVersionMinor = 0;
constexpr uint16_t kInfoFlags = 0;
constexpr uint32_t kReservedInfoInResource = 0;  // the declaration call passes kReservedInfo (8)

// The first character lands in the highest byte: "kind" becomes 0x6B696E64, which reads forwards
// when written big-endian and as "dnik" when little-endian. The cast to uint8_t stops a negative
// char from sign-extending over the bytes already gathered.
uint32_t fourCharacterCode(const std::string &code) {
    if (code.size() != 4) throw std::invalid_argument("not a four-character code: " + code);
    uint32_t value = 0;
    for (char c : code) value = (value << 8) | static_cast<uint8_t>(c);
    return value;
}

class PropertyListWriter {
public:
    explicit PropertyListWriter(ByteOrder order) : order_(order) {}

    void number16(uint16_t value) { number(value, 2); }
    void number32(uint32_t value) { number(value, 4); }
    void code(const std::string &code) { number32(fourCharacterCode(code)); }

    // A length byte and the characters, no terminating zero.
    void pascalString(const std::string &text) {
        // The length has to fit its single byte; 256 would wrap to 0.
        if (text.size() > 255) throw std::invalid_argument("too long for a Pascal string: " + text);
        bytes_.push_back(static_cast<uint8_t>(text.size()));
        bytes_.insert(bytes_.end(), text.begin(), text.end());
    }

    void cString(const std::string &text) {
        bytes_.insert(bytes_.end(), text.begin(), text.end());
        bytes_.push_back(0);
    }

    // A whole property: vendor, key, id 0, the length of the data padded to four bytes, the data
    // and its padding. `data` writes the data into this writer.
    template <class Data>
    void property(const std::string &key, Data data) {
        code("8BIM");
        code(key);
        number32(0);
        // Kept as an index, not a pointer, because bytes_ may reallocate while the data is
        // written.
        const size_t lengthAt = bytes_.size();
        number32(0);
        // Padding counts from the data's own start, not the list's: after the 10-byte header the
        // first data begins at offset 26, no multiple of four. Six bytes of data grow to 8, and 8
        // is the length stored.
        const size_t start = bytes_.size();
        data(*this);
        while ((bytes_.size() - start) % 4 != 0) bytes_.push_back(0);
        patch32(lengthAt, static_cast<uint32_t>(bytes_.size() - start));
    }

    std::vector<uint8_t> take() { return std::move(bytes_); }

private:
    void number(uint32_t value, int size) {
        for (int i = 0; i < size; ++i) {
            const int shift = order_ == ByteOrder::Little ? 8 * i : 8 * (size - 1 - i);
            bytes_.push_back(static_cast<uint8_t>(value >> shift));
        }
    }

    // Overwrites four bytes that are already there; the scratch writer gives them the same byte
    // order as the rest.
    void patch32(size_t at, uint32_t value) {
        PropertyListWriter field(order_);
        field.number32(value);
        for (int i = 0; i < 4; ++i) bytes_[at + i] = field.bytes_[i];
    }

    ByteOrder order_;
    std::vector<uint8_t> bytes_;
};

}  // namespace

std::vector<uint8_t> effectPropertyList(const PropertyListFormat &format) {
    using Writer = PropertyListWriter;
    Writer w(format.order);
    w.number16(1);
    w.number32(0);
    // Twelve properties are written whatever the format, plus one per entry point key, so two keys
    // give 14. Adding or removing a property below means changing the 12.
    w.number32(static_cast<uint32_t>(12 + format.entryPointKeys.size()));

    w.property("kind", [](Writer &d) { d.number32(static_cast<uint32_t>(kEffectKind)); });
    w.property("name", [](Writer &d) { d.pascalString(kEffectName); });
    w.property("catg", [](Writer &d) { d.pascalString(kEffectCategory); });
    for (const std::string &key : format.entryPointKeys) {
        w.property(key, [](Writer &d) { d.cString(kEffectEntryPoint); });
    }
    w.property("ePVR", [](Writer &d) {
        d.number16(kPropertyListVersionMajor);
        d.number16(kPropertyListVersionMinor);
    });
    w.property("eSVR", [](Writer &d) {
        d.number16(static_cast<uint16_t>(kApiVersionMajor));
        d.number16(static_cast<uint16_t>(kApiVersionMinor));
    });
    w.property("eVER", [](Writer &d) { d.number32(kEffectVersion); });
    w.property("eINF", [](Writer &d) { d.number16(kInfoFlags); });
    w.property("eGLO", [](Writer &d) { d.number32(static_cast<uint32_t>(kGlobalOutFlags)); });
    w.property("eGL2", [](Writer &d) { d.number32(static_cast<uint32_t>(kGlobalOutFlags2)); });
    w.property("eMNA", [](Writer &d) { d.pascalString(kEffectMatchName); });
    w.property("aeFL", [](Writer &d) { d.number32(kReservedInfoInResource); });
    w.property("eURL", [](Writer &d) { d.pascalString(kEffectSupportAddress); });
    return w.take();
}

}  // namespace vellora_resource

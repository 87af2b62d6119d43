// The declaration resource as the host's loader finds it on Windows: FindResource in the loaded
// Vellora.aex, type PiPL, id 16000. Every value in it must be what the module itself answers to the
// declaration call and to Global Setup, or the host would file the effect under one identity and
// run it under another. (The bytes against the format itself: tests/resource/check_aex.py.)
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "headless/host.h"

namespace {

// A little-endian property list: key (stored byte-reversed) -> data as stored, padding included.
std::map<std::string, std::vector<uint8_t>> readProperties(const uint8_t *bytes, size_t size) {
    // Reads past the end give 0 instead of touching memory outside the resource, so a cut-off
    // count simply yields no properties.
    auto u32 = [&](size_t at) {
        return at + 4 > size ? 0u : uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 |
                                        uint32_t(bytes[at + 2]) << 16 | uint32_t(bytes[at + 3]) << 24;
    };
    std::map<std::string, std::vector<uint8_t>> properties;
    // The list opens with ten bytes, the last four of which hold the property count. Each property
    // then has a 16-byte header with its key at offset 4 and its data length at offset 12,
    // followed by the data.
    size_t at = 10;
    for (uint32_t n = u32(6); n > 0 && at + 16 <= size; --n) {
        // Reading the four bytes backwards restores the key: stored as d, n, i, k it becomes
        // "kind".
        const std::string key{char(bytes[at + 7]), char(bytes[at + 6]), char(bytes[at + 5]), char(bytes[at + 4])};
        const uint32_t length = u32(at + 12);
        // A length that runs past the resource ends the walk and keeps what was read so far; the
        // caller notices through the number of properties.
        if (at + 16 + length > size) break;
        properties[key].assign(bytes + at + 16, bytes + at + 16 + length);
        // The stored length already covers the padding, so the step to the next property needs no
        // rounding.
        at += 16 + length;
    }
    return properties;
}

// The first byte is the length and the rest may include padding: the bytes 3, a, b, c, 0 give
// "abc". Empty data, or a length beyond the data, gives "(bad)", so the comparison fails with a
// readable value.
std::string pascalString(const std::vector<uint8_t> &data) {
    return data.empty() || data[0] + 1u > data.size() ? "(bad)" : std::string(data.begin() + 1, data.begin() + 1 + data[0]);
}

uint32_t number32(const std::vector<uint8_t> &data) {
    return data.size() < 4 ? 0 : uint32_t(data[0]) | uint32_t(data[1]) << 8 | uint32_t(data[2]) << 16 | uint32_t(data[3]) << 24;
}

struct Declared {
    std::string name, matchName, category, entryPoint, supportAddress;
    A_long kind = 0, apiMajor = 0, apiMinor = 0;
};

// The module hands inPtr back untouched, which is how the answers reach the test's Declared. Text
// is copied into strings, so nothing depends on how long the module keeps its own.
PF_Err declare(PF_PluginDataPtr inPtr, const A_u_char *name, const A_u_char *matchName, const A_u_char *category,
               const A_u_char *entry, A_long kind, A_long major, A_long minor, A_long, const A_u_char *url) {
    Declared &d = *static_cast<Declared *>(inPtr);
    auto text = [](const A_u_char *s) { return std::string(reinterpret_cast<const char *>(s)); };
    // The initialiser follows the member order of Declared, so url, the last argument, goes before
    // the three numbers.
    d = Declared{text(name), text(matchName), text(category), text(entry), text(url), kind, major, minor};
    return PF_Err_NONE;
}

TEST(DeclarationResource, FoundByTheLoaderAndAgreesWithTheModulesOwnAnswers) {
    HMODULE module = LoadLibraryA(VELLORA_MODULE_WINPATHS);
    ASSERT_NE(module, nullptr) << VELLORA_MODULE_WINPATHS;
    HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(16000), "PiPL");
    ASSERT_NE(found, nullptr) << "no PiPL 16000";
    const DWORD size = SizeofResource(module, found);
    // LockResource returns a pointer into the loaded module, which needs no release of its own but
    // is valid only while the module stays loaded.
    const auto *bytes = static_cast<const uint8_t *>(LockResource(LoadResource(module, found)));
    ASSERT_NE(bytes, nullptr);
    ASSERT_GE(size, 10u);
    const auto properties = readProperties(bytes, size);
    // The exact count also exposes a walk that stopped early or a repeated key, since a repeat
    // would overwrite its earlier entry in the map.
    ASSERT_EQ(properties.size(), 13u);

    Declared d;
    headless::Host host(VELLORA_MODULE_WINPATHS);
    ASSERT_EQ(host.module().dataEntry2()(&d, declare, nullptr, "headless", "13.29"), PF_Err_NONE);
    PF_OutData out;
    // A field that Global Setup leaves alone then reads as zero rather than as stack contents.
    std::memset(&out, 0, sizeof out);
    ASSERT_EQ(host.globalSetup(out), PF_Err_NONE);

    EXPECT_EQ(number32(properties.at("kind")), static_cast<uint32_t>(d.kind));
    EXPECT_EQ(pascalString(properties.at("name")), d.name);
    EXPECT_EQ(pascalString(properties.at("catg")), d.category);
    EXPECT_EQ(pascalString(properties.at("eMNA")), d.matchName);
    EXPECT_EQ(pascalString(properties.at("eURL")), d.supportAddress);
    const std::vector<uint8_t> &entry = properties.at("8664");
    // Unlike the names above, the entry point is a zero-terminated string without a length byte,
    // so reading stops before any padding.
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(entry.data())), d.entryPoint);
    EXPECT_NE(GetProcAddress(module, d.entryPoint.c_str()), nullptr) << "the named entry point is not exported";
    const std::vector<uint8_t> &api = properties.at("eSVR");
    // Major and minor are two bytes each, low byte first: 13, 0, 29, 0 reads as 13 and 29.
    EXPECT_EQ(api[0] | api[1] << 8, d.apiMajor);
    EXPECT_EQ(api[2] | api[3] << 8, d.apiMinor);
    EXPECT_EQ(number32(properties.at("eVER")), out.my_version);
    EXPECT_EQ(number32(properties.at("eGLO")), static_cast<uint32_t>(out.out_flags));
    EXPECT_EQ(number32(properties.at("eGL2")), static_cast<uint32_t>(out.out_flags2));
    FreeLibrary(module);
}

}  // namespace

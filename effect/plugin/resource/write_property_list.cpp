// Writes the effect's declaration property list to a file, for the build to wrap in the module's
// resource. Runs on the build machine.
//
//   vellora_property_list OUTPUT little|big KEY...
//
// KEY names the entry point for one processor: 8664 for the Windows module (little-endian), mi64
// and ma64 for the macOS bundle (big-endian).
#include <cstdio>
#include <exception>
#include <fstream>
#include <string>

#include "effect/plugin/resource/property_list.h"

using namespace vellora_resource;

int main(int argc, char **argv) {
    const std::string order = argc > 2 ? argv[2] : "";
    if (argc < 4 || (order != "little" && order != "big")) {
        std::fprintf(stderr, "usage: vellora_property_list OUTPUT little|big KEY...\n");
        return 2;
    }
    try {
        PropertyListFormat format{order == "little" ? ByteOrder::Little : ByteOrder::Big, {}};
        for (int i = 3; i < argc; ++i) format.entryPointKeys.push_back(argv[i]);
        const std::vector<uint8_t> bytes = effectPropertyList(format);
        std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out) {
            std::fprintf(stderr, "vellora_property_list: cannot write %s\n", argv[1]);
            return 1;
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "vellora_property_list: %s\n", e.what());
        return 1;
    }
    return 0;
}

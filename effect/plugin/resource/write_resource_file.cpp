// Writes a classic resource file from resources held in files: the macOS bundle's
// Contents/Resources/Vellora.rsrc from the property list that vellora_property_list writes. Runs on
// the build machine.
//
//   vellora_resource_file OUTPUT TYPE ID DATA_FILE [TYPE ID DATA_FILE]...
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "effect/plugin/resource/resource_file.h"

using namespace vellora_resource;

namespace {

int16_t resourceId(const std::string &text) {
    char *end = nullptr;
    errno = 0;
    const long value = std::strtol(text.c_str(), &end, 10);
    // Text without digits or with a tail, such as "12x", leaves end short of the terminator. Empty
    // text would pass that test, so it is checked by itself. errno, cleared beforehand because
    // strtol sets it only on failure, catches numbers too large for long.
    if (text.empty() || *end != '\0' || errno != 0 || value < INT16_MIN || value > INT16_MAX) {
        throw std::invalid_argument("not a resource id (-32768 to 32767): " + text);
    }
    return static_cast<int16_t>(value);
}

std::vector<uint8_t> fileBytes(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    // A file that opens but is empty gives an empty vector, not an error.
    if (!in) throw std::runtime_error("cannot read " + path);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

int main(int argc, char **argv) {
    // After the program name and OUTPUT the arguments come in threes, so argc is 5, 8, 11 and so
    // on.
    if (argc < 5 || (argc - 2) % 3 != 0) {
        std::fputs("usage: vellora_resource_file OUTPUT TYPE ID DATA_FILE [TYPE ID DATA_FILE]...\n",
                   stderr);
        return 2;
    }
    try {
        std::vector<Resource> resources;
        for (int i = 2; i < argc; i += 3) {
            resources.push_back({argv[i], resourceId(argv[i + 1]), fileBytes(argv[i + 2])});
        }
        // The whole file is built before the output is opened, so rejected input leaves an
        // existing output untouched.
        const std::vector<uint8_t> bytes = classicResourceFile(resources);
        std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char *>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        // Closing flushes the buffer, so the check below also sees a write that fails only then.
        out.close();
        if (!out) throw std::runtime_error(std::string("cannot write ") + argv[1]);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "vellora_resource_file: %s\n", e.what());
        return 1;
    }
    return 0;
}

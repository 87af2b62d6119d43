/*
 * Works out where a run-time companion file lies, starting from the running program's own
 * location. The program's folder comes from the kernel's link to its executable; the installed
 * layout is tried first, and the build tree's path is the answer when no regular file is there.
 */
#include "renderer/imagefiles/linux/companion_files.h"

#include <climits>
#include <cstdlib>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace vellora_render {

namespace {

// The installed modules' folder seen from the installed program's folder (PREFIX/bin).
const char kInstalledFolder[] = "../lib/vellora";

bool isFile(const std::string &path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// "/opt/x/bin/../lib/vellora/m.so" shown as "/opt/x/lib/vellora/m.so" when it exists.
std::string tidied(const std::string &path) {
    // Given a null buffer, realpath allocates the result with malloc, hence the free below. It
    // returns null for a path that does not exist, which is then kept as built.
    char *real = ::realpath(path.c_str(), nullptr);
    if (real == nullptr) return path;
    const std::string result(real);
    std::free(real);
    return result;
}

}  // namespace

std::string programFolder() {
    std::vector<char> buffer(PATH_MAX + 1);
    const ssize_t size = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (size <= 0) return "";
    // readlink writes no terminating zero, so the string takes its length from the returned count.
    const std::string program(buffer.data(), static_cast<std::size_t>(size));
    const std::size_t slash = program.rfind('/');
    return slash == std::string::npos ? "" : program.substr(0, slash);
}

std::string companionFile(const std::string &name, const std::string &buildFolder) {
    const std::string folder = programFolder();
    const std::string base = folder.empty() ? "." : folder;
    const std::string installed = base + "/" + kInstalledFolder + "/" + name;
    if (isFile(installed)) return tidied(installed);
    return tidied(base + "/" + buildFolder + "/" + name);
}

}  // namespace vellora_render

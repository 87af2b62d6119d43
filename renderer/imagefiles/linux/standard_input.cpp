#include "renderer/imagefiles/standard_input.h"

#include <cerrno>
#include <cstring>
#include <mutex>

#include <sys/mman.h>
#include <unistd.h>

#include "renderer/imagefiles/input_error.h"
#include "renderer/imagefiles/png/png_decode.h"

namespace vellora_render {

namespace {

[[noreturn]] void cannotRead(const std::string &why) { throw InputError("cannot read standard input: " + why); }

void writeAll(int fd, const char *data, std::size_t size) {
    while (size > 0) {
        const ssize_t wrote = ::write(fd, data, size);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) cannotRead(std::string("keeping it in memory: ") + std::strerror(errno));
        data += wrote;
        size -= static_cast<std::size_t>(wrote);
    }
}

// An anonymous file in memory: nothing reaches the disk, and it goes with the process however that
// ends. Opening /proc/self/fd/N gives a reader of its own, from the start, as a named file would.
std::string spool() {
    const int fd = ::memfd_create("vellora-standard-input", MFD_CLOEXEC);
    if (fd < 0) cannotRead(std::string("no memory file: ") + std::strerror(errno));
    unsigned long long total = 0;
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) cannotRead(std::strerror(errno));
        if (got == 0) break;
        writeAll(fd, buffer, static_cast<std::size_t>(got));
        total += static_cast<unsigned long long>(got);
    }
    if (total == 0) cannotRead("it is empty");
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    if (!hasPngSignature(path)) cannotRead("it is not a PNG file (only PNG is read from the standard input)");
    return path;
}

}  // namespace

std::string standardInputCopy() {
    static std::once_flag once;
    static std::string path;
    std::call_once(once, [] { path = spool(); });
    return path;
}

}  // namespace vellora_render

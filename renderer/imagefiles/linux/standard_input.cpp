#include "renderer/imagefiles/standard_input.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <mutex>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include "renderer/imagefiles/input_error.h"
#include "renderer/imagefiles/png/png_chunk_walk.h"

namespace vellora_render {

namespace {

[[noreturn]] void cannotRead(const std::string &why) { throw InputError("cannot read standard input: " + why); }

const char kOnlyPng[] = " (only PNG is read from the standard input)";

void writeAll(int fd, const char *data, std::size_t size) {
    while (size > 0) {
        const ssize_t wrote = ::write(fd, data, size);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) cannotRead(std::string("keeping it in memory: ") + std::strerror(errno));
        data += wrote;
        size -= static_cast<std::size_t>(wrote);
    }
}

// After the end of the image: counted a little further, for the message, and refused.
[[noreturn]] void refuseTrailing(const char *first, std::size_t size) {
    constexpr std::uint64_t kCounted = 1 << 16;
    std::uint64_t count = size;
    char buffer[1 << 12];
    while (count <= kCounted) {
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        count += static_cast<std::uint64_t>(got);
    }
    cannotRead(trailingDataSaid(reinterpret_cast<const unsigned char *>(first), size, std::min(count, kCounted),
                                count > kCounted) +
               "; one image is read from the standard input (a sequence is read from files named with a frame "
               "number, in_%04d.png)");
}

// An anonymous file in memory: nothing reaches the disk, and it goes with the process however that
// ends. Opening /proc/self/fd/N gives a reader of its own, from the start, as a named file would.
// The copy stops at the first bytes that are no PNG file, and at the most the image its header
// describes can need (png_chunk_walk.h): a stream without end is refused rather than kept.
std::string spool() {
    // A closed standard input would otherwise be the memory file itself, which reads as empty.
    if (::fcntl(STDIN_FILENO, F_GETFD) < 0 && errno == EBADF) cannotRead("it is closed");
    const int fd = ::memfd_create("vellora-standard-input", MFD_CLOEXEC);
    if (fd < 0) cannotRead(std::string("no memory file: ") + std::strerror(errno));
    PngChunkWalk walk;
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) cannotRead(std::strerror(errno));
        if (got == 0) break;
        const std::size_t size = static_cast<std::size_t>(got);
        const std::size_t used = walk.take(reinterpret_cast<const unsigned char *>(buffer), size);
        if (!walk.fault().empty()) cannotRead(walk.fault() + kOnlyPng);
        if (walk.taken() > walk.bound())
            cannotRead("it holds more than the " + std::to_string(walk.bound()) +
                       " bytes a PNG file of the size its header gives can need");
        writeAll(fd, buffer, used);
        if (used < size) refuseTrailing(buffer + used, size - used);
    }
    if (walk.taken() == 0) cannotRead("it is empty");
    if (walk.taken() < 8) cannotRead(std::string("it is not a PNG file") + kOnlyPng);
    return "/proc/self/fd/" + std::to_string(fd);
}

}  // namespace

std::string standardInputCopy() {
    static std::once_flag once;
    static std::string path;
    std::call_once(once, [] { path = spool(); });
    return path;
}

}  // namespace vellora_render

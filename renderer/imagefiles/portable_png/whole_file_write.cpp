/*
 * Writes a file under a temporary name and then renames it, with the Windows and POSIX differences
 * confined to the process id and the move. The order is open, write, flush, close, move; a failure
 * after the open goes through fail, which deletes the temporary file before it throws.
 */
#include "renderer/imagefiles/portable_png/whole_file_write.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#ifdef _WIN32
#include <process.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

#include "renderer/imagefiles/input_error.h"

namespace vellora_render {

namespace {

long processId() {
#ifdef _WIN32
    return static_cast<long>(_getpid());
#else
    return static_cast<long>(::getpid());
#endif
}

// Beside the destination, so that the final move stays within one file system.
std::string temporaryNameFor(const std::string &path) {
    // In process 42, "out/a.png" becomes "out/.a.png.42.partial"; the id keeps two processes
    // writing the same file off each other's temporary.
    const std::size_t slash = path.find_last_of("/\\");
    const std::size_t nameAt = slash == std::string::npos ? 0 : slash + 1;
    return path.substr(0, nameAt) + "." + path.substr(nameAt) + "." + std::to_string(processId()) + ".partial";
}

// std::rename will not replace an existing file on Windows.
bool moveOver(const std::string &from, const std::string &to) {
#ifdef _WIN32
    return MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
#else
    return std::rename(from.c_str(), to.c_str()) == 0;
#endif
}

[[noreturn]] void fail(const std::string &path, const std::string &temporary, const char *why) {
    std::remove(temporary.c_str());
    throw InputError("cannot write " + path + ": " + why);
}

}  // namespace

void writeWholeFile(const std::string &path, const unsigned char *bytes, std::size_t size) {
    const std::string temporary = temporaryNameFor(path);
    FILE *file = std::fopen(temporary.c_str(), "wb");
    if (!file) throw InputError("cannot write " + path + ": " + std::strerror(errno));
    // fwrite may leave bytes in the C library's buffer, so the flush is what brings a full disk to
    // light here.
    const bool written = std::fwrite(bytes, 1, size, file) == size && std::fflush(file) == 0;
    // Saved before fclose, which may change errno. The throw waits until after the close, because
    // Windows does not remove a file that is still open this way.
    const int writeError = errno;
    const bool closed = std::fclose(file) == 0;
    if (!written) fail(path, temporary, std::strerror(writeError));
    if (!closed) fail(path, temporary, std::strerror(errno));
    if (!moveOver(temporary, path)) fail(path, temporary, "the finished file could not be moved into place");
}

}  // namespace vellora_render

/*
 * Checks a path by its type first and by opening it second, and sets the size only when both
 * succeed.
 */
#include "renderer/imagefiles/regular_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <sys/stat.h>

namespace vellora_render {

namespace {

std::string kindOf(unsigned mode) {
    // No call has failed at this point, so the error number is given outright instead of taken
    // from errno.
    if (S_ISDIR(mode)) return std::strerror(EISDIR);
    if (S_ISCHR(mode)) return "not a regular file but a character device";
#ifdef S_ISBLK
    if (S_ISBLK(mode)) return "not a regular file but a block device";
#endif
#ifdef S_ISFIFO
    if (S_ISFIFO(mode)) return "not a regular file but a pipe";
#endif
#ifdef S_ISSOCK
    if (S_ISSOCK(mode)) return "not a regular file but a socket";
#endif
    return "not a regular file";
}

}  // namespace

std::string unreadableFileReason(const std::string &path, std::uintmax_t *size) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return std::strerror(errno);
    if (!S_ISREG(status.st_mode)) return kindOf(static_cast<unsigned>(status.st_mode));
    // stat needs no read permission on the file itself, so only an actual open shows whether this
    // process may read it.
    std::FILE *file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return std::strerror(errno);
    std::fclose(file);
    *size = static_cast<std::uintmax_t>(status.st_size);
    return "";
}

}  // namespace vellora_render

#include "renderer/imagefiles/linux/staged_file.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <random>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "renderer/imagefiles/input_error.h"
#include "renderer/imagefiles/linux/interrupt_cleanup.h"

namespace vellora_render {

namespace {

// A long destination name is cut in the temporary name so that the suffix still fits a file name.
constexpr std::size_t kMaxNameKept = 180;
constexpr int kNameAttempts = 32;

std::string folderOf(const std::string &path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return "";
    return path.substr(0, slash + 1);
}

std::string nameOf(const std::string &path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Hidden, and never a name a frame pattern expands to: ".out_0007.png.vellora-tmp-3fa9c0d1".
std::string temporaryName(const std::string &target) {
    static std::atomic<unsigned long long> counter{(static_cast<unsigned long long>(std::random_device{}()) << 32) ^
                                                   static_cast<unsigned long long>(::getpid())};
    static const char digits[] = "0123456789abcdef";
    unsigned long long n = counter.fetch_add(1);
    n = (n ^ (n >> 31)) * 0xBF58476D1CE4E5B9ull;  // mixed, so that names made in a row do not look alike
    std::string suffix;
    for (int i = 0; i < 8; ++i, n >>= 4) suffix += digits[n & 15];
    return folderOf(target) + "." + nameOf(target).substr(0, kMaxNameKept) + ".vellora-tmp-" + suffix;
}

// The destination with symbolic links followed, so that a link stays a link and its target is
// replaced; the path as given when it does not resolve (a file yet to be made).
std::string resolvedTarget(const std::string &destination) {
    char *real = ::realpath(destination.c_str(), nullptr);
    if (real == nullptr) return destination;
    std::string target(real);
    std::free(real);
    return target;
}

}  // namespace

const FileCalls &systemFileCalls() {
    static const FileCalls calls{[](int fd, const void *data, std::size_t size) { return ::write(fd, data, size); },
                                 [](int fd) { return ::close(fd); }};
    return calls;
}

StagedFile::StagedFile(const std::string &destination, const FileCalls &calls)
    : calls_(calls), destination_(destination) {
    struct stat existing {};
    if (::stat(destination.c_str(), &existing) == 0) {
        if (!S_ISREG(existing.st_mode)) {
            // A device or a pipe: written in place, as a rename would replace it with a plain file.
            fd_ = ::open(destination.c_str(), O_WRONLY | O_CLOEXEC);
            if (fd_ < 0) fail(std::strerror(errno));
            return;
        }
        keepMode_ = true;
        mode_ = existing.st_mode & 07777;
    }
    target_ = resolvedTarget(destination);
    openTemporary(target_);
}

StagedFile::~StagedFile() {
    if (fd_ >= 0) calls_.close(fd_);
    if (!temporary_.empty() && !committed_) ::unlink(temporary_.c_str());
    unregisterTemporaryFile(registration_);
}

void StagedFile::openTemporary(const std::string &target) {
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const std::string name = temporaryName(target);
        // Created and registered in one step, so that an interrupt's cleanup sees every file there is.
        int slot = -1;
        fd_ = createRegisteredFile(
            name, [&] { return ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666); }, &slot);
        if (fd_ >= 0) {
            temporary_ = name;
            registration_ = slot;
            return;
        }
        const int error = errno;
        if (error != EEXIST) fail(std::strerror(error));
    }
    fail("no free temporary name beside it");
}

void StagedFile::fail(const std::string &why) {
    if (fd_ >= 0) calls_.close(fd_);
    fd_ = -1;
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
    temporary_.clear();
    throw InputError("cannot write " + destination_ + ": " + why);
}

void StagedFile::write(const void *data, std::size_t size) {
    const char *bytes = static_cast<const char *>(data);
    while (size > 0) {
        const ssize_t n = calls_.write(fd_, bytes, size);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) fail(std::strerror(errno));
        if (n == 0) fail("the file system took no more bytes");
        bytes += n;
        size -= static_cast<std::size_t>(n);
        written_ += static_cast<unsigned long long>(n);
    }
}

void StagedFile::closeChecked() {
    const int fd = fd_;
    fd_ = -1;
    if (calls_.close(fd) != 0) fail(std::strerror(errno));
}

void StagedFile::commit() {
    if (temporary_.empty()) {  // written in place
        closeChecked();
        committed_ = true;
        return;
    }
    struct stat written {};
    if (::fstat(fd_, &written) != 0) fail(std::strerror(errno));
    if (static_cast<unsigned long long>(written.st_size) != written_)
        fail("the file holds " + std::to_string(written.st_size) + " of the " + std::to_string(written_) +
             " bytes written");
    moveIntoPlace();
}

void StagedFile::commitAsIs() {
    if (temporary_.empty()) fail("no temporary file to move into place");
    moveIntoPlace();
}

void StagedFile::moveIntoPlace() {
    if (keepMode_ && ::fchmod(fd_, mode_) != 0) fail(std::strerror(errno));
    closeChecked();
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) fail(std::strerror(errno));
    committed_ = true;
}

}  // namespace vellora_render

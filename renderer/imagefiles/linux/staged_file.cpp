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

// As many links in a row as the system itself follows before it gives up.
constexpr int kMaxLinksFollowed = 40;

// The name a chain of symbolic links ends at, whether or not a file has that name yet: a link whose
// target does not exist still names the file to make. Empty after too many links (a loop).
std::string finalName(const std::string &path) {
    std::string name = path;
    for (int hop = 0; hop < kMaxLinksFollowed; ++hop) {
        struct stat status {};
        if (::lstat(name.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return name;
        std::string target(static_cast<std::size_t>(status.st_size > 0 ? status.st_size : 4096) + 1, '\0');
        const ssize_t length = ::readlink(name.c_str(), &target[0], target.size());
        if (length < 0 || static_cast<std::size_t>(length) >= target.size()) return name;
        target.resize(static_cast<std::size_t>(length));
        name = !target.empty() && target[0] == '/' ? target : folderOf(name) + target;
    }
    return "";
}

// The destination with symbolic links followed, so that a link stays a link and its target is
// replaced, also when the target is yet to be made; the path as given when it is no link.
std::string resolvedTarget(const std::string &destination) {
    char *real = ::realpath(destination.c_str(), nullptr);
    if (real == nullptr) return finalName(destination);
    std::string target(real);
    std::free(real);
    return target;
}

}  // namespace

const FileCalls &systemFileCalls() {
    static const FileCalls calls{[](int fd, const void *data, std::size_t size) { return ::write(fd, data, size); },
                                 [](int fd) { return ::close(fd); },
                                 [](const char *from, const char *to) { return ::rename(from, to); }};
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
    if (target_.empty()) fail(std::strerror(ELOOP));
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

void StagedFile::seal() {
    if (sealed_) return;
    if (!byName_) {
        struct stat written {};
        if (::fstat(fd_, &written) != 0) fail(std::strerror(errno));
        if (static_cast<unsigned long long>(written.st_size) != written_)
            fail("the file holds " + std::to_string(written.st_size) + " of the " + std::to_string(written_) +
                 " bytes written");
    }
    if (keepMode_ && ::fchmod(fd_, mode_) != 0) fail(std::strerror(errno));
    closeChecked();
    sealed_ = true;
}

void StagedFile::rename() {
    const int moved = calls_.rename ? calls_.rename(temporary_.c_str(), target_.c_str())
                                    : ::rename(temporary_.c_str(), target_.c_str());
    if (moved != 0) fail(std::strerror(errno));
    committed_ = true;
}

void StagedFile::commit() {
    if (temporary_.empty()) {  // written in place
        if (fd_ >= 0) closeChecked();
        committed_ = true;
        return;
    }
    seal();
    rename();
}

void StagedFile::commitAsIs() {
    if (temporary_.empty()) fail("no temporary file to move into place");
    writtenByName();
    commit();
}

namespace {

// The file a destination held before it is replaced, kept under a hidden name (a second link to
// it, so that the destination itself never goes missing) until the replacement is final.
class KeptFile {
public:
    explicit KeptFile(const std::string &target) : target_(target) {
        struct stat existing {};
        if (::lstat(target.c_str(), &existing) != 0) return;  // nothing to keep: undone by removing it
        kept_ = temporaryName(target);
        if (::link(target.c_str(), kept_.c_str()) == 0) return;
        // A file system without hard links: the old file moved aside instead.
        if (::rename(target.c_str(), kept_.c_str()) == 0) return;
        const int error = errno;
        kept_.clear();
        throw InputError("cannot write " + target + ": the old file cannot be kept until the file written with it is in place (" +
                         std::strerror(error) + ")");
    }
    ~KeptFile() {
        if (!kept_.empty()) ::unlink(kept_.c_str());
    }
    KeptFile(const KeptFile &) = delete;
    KeptFile &operator=(const KeptFile &) = delete;

    // Puts the old file (or its absence) back; false when that failed too.
    bool putBack() {
        if (kept_.empty()) return ::unlink(target_.c_str()) == 0;
        if (::rename(kept_.c_str(), target_.c_str()) != 0) return false;
        // Both names may still be links to the one old file (the rename then does nothing).
        ::unlink(kept_.c_str());
        kept_.clear();
        return true;
    }

private:
    std::string target_, kept_;
};

}  // namespace

void StagedFile::commitWith(StagedFile &second) {
    if (!temporary_.empty()) seal();
    if (!second.temporary_.empty()) second.seal();
    if (temporary_.empty()) {
        commit();
        second.commit();
        return;
    }
    KeptFile old(target_);
    try {
        rename();
    } catch (const InputError &) {
        old.putBack();
        throw;
    }
    try {
        second.commit();
    } catch (const InputError &e) {
        if (!old.putBack())
            throw InputError(std::string(e.what()) + "; and " + destination_ + " could not be put back as it was");
        throw;
    }
}

}  // namespace vellora_render

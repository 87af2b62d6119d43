// An output file written whole or not at all.
//
// The bytes go to a new file under a temporary name in the destination's folder; every write is
// checked, and only when the last one has landed, the size on disk matches and the file has closed
// without an error is it renamed over the destination. On any failure, and when the object goes
// without commit(), the temporary file is removed, so a reader of the destination sees the old
// file or the whole new one, never a part. A destination that exists and is not a regular file (a
// device, a pipe) cannot be replaced by a rename: it is written in place, still checked.
//
// The temporary names are also removed when the process is interrupted (see interrupt_cleanup.h).
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include <sys/types.h>

namespace vellora_render {

// The descriptor calls a staged file makes, replaceable so that tests can make any one of them fail.
// Each follows its system call: -1 and errno on failure.
struct FileCalls {
    std::function<ssize_t(int fd, const void *data, std::size_t size)> write;
    std::function<int(int fd)> close;
};
const FileCalls &systemFileCalls();

class StagedFile {
public:
    // Creates the temporary file beside destination. Throws InputError ("cannot write
    // DESTINATION: why") when it cannot.
    explicit StagedFile(const std::string &destination, const FileCalls &calls = systemFileCalls());
    ~StagedFile();  // removes the temporary file unless committed
    StagedFile(const StagedFile &) = delete;
    StagedFile &operator=(const StagedFile &) = delete;

    // Appends bytes. Throws InputError when any of them cannot be written.
    void write(const void *data, std::size_t size);
    // Checks the size, closes and moves the file into place. Throws InputError.
    void commit();

    // For a writer that can only open files by name: it fills temporaryPath() itself, checks the
    // result, and then has it moved into place. The path is empty when the destination is written in
    // place. Throws InputError.
    const std::string &temporaryPath() const { return temporary_; }
    void commitAsIs();

    const std::string &destination() const { return destination_; }

private:
    [[noreturn]] void fail(const std::string &why);
    void openTemporary(const std::string &target);
    void closeChecked();
    void moveIntoPlace();

    FileCalls calls_;
    std::string destination_;  // as the user named it, for messages
    std::string target_;       // the file the rename replaces (symbolic links followed)
    std::string temporary_;    // empty when writing in place
    int fd_ = -1;
    int registration_ = -1;  // the slot of temporary_ in the interrupt cleanup
    unsigned long long written_ = 0;
    bool keepMode_ = false;  // an existing destination keeps its permission bits
    mode_t mode_ = 0;
    bool committed_ = false;
};

}  // namespace vellora_render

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
    std::function<int(const char *from, const char *to)> rename;  // left empty: the system's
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
    // Commits this file, then second, so that a reader finds both new files or neither: every check
    // of both is made before either is moved, and when second still cannot be moved into place this
    // file's destination is put back as it was (the old file, or none). A destination written in
    // place has been written already and stays so. Throws InputError.
    void commitWith(StagedFile &second);

    // For a writer that can only open files by name: it fills temporaryPath() itself, checks the
    // result, and then has it moved into place. The path is empty when the destination is written in
    // place. Throws InputError.
    const std::string &temporaryPath() const { return temporary_; }
    void commitAsIs();
    // The same in two steps, for commitWith: the file is then committed without the size check.
    void writtenByName() { byName_ = true; }

    const std::string &destination() const { return destination_; }

private:
    [[noreturn]] void fail(const std::string &why);
    void openTemporary(const std::string &target);
    void closeChecked();
    void seal();
    void rename();

    FileCalls calls_;
    std::string destination_;  // as the user named it, for messages
    std::string target_;       // the file the rename replaces (symbolic links followed)
    std::string temporary_;    // empty when writing in place
    int fd_ = -1;
    int registration_ = -1;  // the slot of temporary_ in the interrupt cleanup
    unsigned long long written_ = 0;
    bool keepMode_ = false;  // an existing destination keeps its permission bits
    mode_t mode_ = 0;
    bool byName_ = false;   // filled by a writer through temporaryPath(): no size of ours to check
    bool sealed_ = false;   // checked and closed, waiting for its rename
    bool committed_ = false;
};

}  // namespace vellora_render

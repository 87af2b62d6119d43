// A staged file reaches its destination whole or not at all: every failing call leaves the old file
// (or none) and no temporary file, and says which file and why.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "tool_process.h"
#include "renderer/imagefiles/input_error.h"
#include "renderer/imagefiles/linux/staged_file.h"

namespace {

using vellora_cli_tests::TempDir;
using vellora_render::FileCalls;
using vellora_render::InputError;
using vellora_render::StagedFile;

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string, the same as an empty file, so tests that
// care whether a file exists ask entries() too. On a pipe this reads until the writing end is
// closed.
std::string contents(const std::string &path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Names starting with a dot are listed too, so a hidden temporary file would show up. The order is
// unspecified, which does no harm here: the tests compare lists of at most one name, or just the
// count.
std::vector<std::string> entries(const std::string &dir) {
    std::vector<std::string> names;
    for (const fs::directory_entry &e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    return names;
}

// Three separate writes let a test fail the first, a middle or the last one.
const std::vector<std::string> kChunks = {"first chunk;", "second chunk;", "third chunk."};

// Writes the chunks and commits; the message of the InputError, or "" when none was thrown.
std::string stageChunks(const std::string &destination, const FileCalls &calls) {
    try {
        // The file lives inside the try, so its destructor has run before the handler does.
        // Callers can therefore look for leftover temporary files as soon as this function
        // returns.
        StagedFile file(destination, calls);
        for (const std::string &chunk : kChunks) file.write(chunk.data(), chunk.size());
        file.commit();
    } catch (const InputError &e) {
        return e.what();
    }
    return "";
}

// System calls, except that the chosen one fails.
struct Failure {
    const char *label;
    int writeCall;  // the 1-based write that fails, 0 for none
    // What the failing write returns: -1 for an error, 0 for a call that took no bytes.
    ssize_t writeResult;
    bool closeFails;
    // The errno set by the failing write or close.
    int error;
    const char *says;
};

// The lambdas hold copies of f and of the system calls, so the result may outlive both. The
// counter is only pointed to: it must outlive the returned calls and start at 0.
FileCalls failingCalls(const Failure &f, int *writes) {
    const FileCalls &system = vellora_render::systemFileCalls();
    FileCalls calls = system;
    calls.write = [f, writes, system](int fd, const void *data, std::size_t size) -> ssize_t {
        // The count goes up before the comparison, so the first write is number 1 and a writeCall
        // of 0 never matches. With 3, two writes reach the system and the third fails.
        if (++*writes != f.writeCall) return system.write(fd, data, size);
        errno = f.error;
        return f.writeResult;
    };
    calls.close = [f, system](int fd) {
        // The descriptor is really closed even when failure is reported, so none leaks. errno is
        // set afterwards, because the real close could change it.
        const int result = system.close(fd);
        if (!f.closeFails) return result;
        errno = f.error;
        return -1;
    };
    return calls;
}

TEST(StagedFile, EveryFailingCallLeavesTheOldFileOrNoneAndNoTemporary) {
    // The write that takes nothing has no errno to explain it, so its message needs words of its
    // own; the other rows expect the system's text for their errno.
    const Failure failures[] = {
        {"the first write finds the disk full", 1, -1, false, ENOSPC, "No space left on device"},
        {"the third write fails", 3, -1, false, EIO, "Input/output error"},
        {"a write takes nothing", 2, 0, false, 0, "took no more bytes"},
        {"the close reports a lost write", 0, 0, true, EIO, "Input/output error"},
    };
    for (const Failure &f : failures) {
        for (bool existed : {true, false}) {
            TempDir dir;
            const std::string destination = dir.file("out.png");
            // The unnamed stream is destroyed at the end of the statement, which flushes and
            // closes the old file before staging starts.
            if (existed) std::ofstream(destination) << "the old file";
            int writes = 0;
            const std::string message = stageChunks(destination, failingCalls(f, &writes));
            // rfind from position 0 can match only at the start, so the message has to open with
            // the destination's own path and not that of a temporary file.
            EXPECT_EQ(message.rfind("cannot write " + destination + ": ", 0), 0u) << f.label << ": " << message;
            EXPECT_NE(message.find(f.says), std::string::npos) << f.label << ": " << message;
            EXPECT_EQ(entries(dir.path()), existed ? std::vector<std::string>{"out.png"} : std::vector<std::string>{})
                << f.label;
            if (existed) {
                EXPECT_EQ(contents(destination), "the old file") << f.label;
            }
        }
    }
}

TEST(StagedFile, ShortAndInterruptedWritesAreCarriedOn) {
    TempDir dir;
    const std::string destination = dir.file("out.png");
    int calls = 0;
    FileCalls dribbling = vellora_render::systemFileCalls();
    // Each call takes at most 5 bytes and every fourth is interrupted with nothing written. If
    // chunks are passed on as they come, the 12 bytes of the first go as 5, 5 and 2, then call 4
    // interrupts the second chunk before any of it is written.
    dribbling.write = [&calls](int fd, const void *data, std::size_t size) -> ssize_t {
        if (++calls % 4 == 0) {
            errno = EINTR;
            return -1;
        }
        return ::write(fd, data, std::min<std::size_t>(size, 5));
    };
    EXPECT_EQ(stageChunks(destination, dribbling), "");
    EXPECT_EQ(contents(destination), kChunks[0] + kChunks[1] + kChunks[2]);
    EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"out.png"});
}

TEST(StagedFile, AFileNotCommittedIsRemoved) {
    TempDir dir;
    std::ofstream(dir.file("out.png")) << "the old file";
    {
        // The inner scope ends without a commit, so it is the destructor that has to remove the
        // temporary file.
        StagedFile file(dir.file("out.png"));
        file.write("new", 3);
        EXPECT_EQ(entries(dir.path()).size(), 2u);  // the temporary file beside the old one
    }
    EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"out.png"});
    EXPECT_EQ(contents(dir.file("out.png")), "the old file");
}

TEST(StagedFile, ReplacingKeepsPermissionsAndFollowsLinks) {
    // The link and its target sit in different folders, so a leftover temporary file is looked for
    // in both. A plain rename onto out.png would replace the link itself and leave real.png with
    // its old text.
    TempDir dir, elsewhere;
    const std::string target = elsewhere.file("real.png"), link = dir.file("out.png");
    std::ofstream(target) << "the old file";
    // chmod ignores the umask, so the mode to be kept is exactly 0640 wherever the test runs.
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);

    EXPECT_EQ(stageChunks(link, vellora_render::systemFileCalls()), "");
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(contents(target), kChunks[0] + kChunks[1] + kChunks[2]);
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    // The mask drops the file type bits and keeps the permissions with the set-id and sticky bits.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"out.png"});
    EXPECT_EQ(entries(elsewhere.path()), std::vector<std::string>{"real.png"});
}

// A pipe cannot be replaced by a rename: it is written in place, and stays a pipe.
TEST(StagedFile, APipeIsWrittenInPlace) {
    TempDir dir;
    const std::string fifo = dir.file("out.png");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string received;
    // Opening a pipe normally waits for the other end, so the reader needs a thread of its own. It
    // finishes when the writer closes the pipe.
    std::thread reader([&] { received = contents(fifo); });
    EXPECT_EQ(stageChunks(fifo, vellora_render::systemFileCalls()), "");
    // The join must come before received is read, since the thread writes to it until then.
    reader.join();
    EXPECT_EQ(received, kChunks[0] + kChunks[1] + kChunks[2]);
    struct stat st {};
    ASSERT_EQ(::lstat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"out.png"});
}

TEST(StagedFile, AMissingFolderIsReportedAtOnce) {
    TempDir dir;
    const std::string destination = dir.file("no/such/folder/out.png");
    try {
        // The constructor itself has to throw; nothing is written or committed here. If it does
        // not, FAIL records the failure and returns from the test.
        StagedFile file(destination);
        FAIL() << "a file was staged in a missing folder";
    } catch (const InputError &e) {
        EXPECT_EQ(std::string(e.what()), "cannot write " + destination + ": No such file or directory");
    }
}

}  // namespace

namespace {

// A dangling link names the file to make: the target is written and the link kept. A loop of links
// names none.
TEST(StagedFile, ADanglingLinkHasItsTargetMade) {
    TempDir dir, elsewhere;
    const std::string link = dir.file("out.png"), target = elsewhere.file("made.png");
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    // The chain is via.png to out.png to made.png in the other folder. A relative link is resolved
    // from the folder that holds it, not from the working directory, so this also checks that
    // step.
    ASSERT_EQ(::symlink("out.png", dir.file("via.png").c_str()), 0);  // a relative link to the link
    EXPECT_EQ(stageChunks(dir.file("via.png"), vellora_render::systemFileCalls()), "");
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_TRUE(fs::is_symlink(dir.file("via.png")));
    EXPECT_EQ(contents(target), kChunks[0] + kChunks[1] + kChunks[2]);
    EXPECT_EQ(entries(elsewhere.path()), std::vector<std::string>{"made.png"});

    // Each link names the other, so following them never reaches a file.
    ASSERT_EQ(::symlink("loop_b.png", dir.file("loop_a.png").c_str()), 0);
    ASSERT_EQ(::symlink("loop_a.png", dir.file("loop_b.png").c_str()), 0);
    EXPECT_NE(stageChunks(dir.file("loop_a.png"), vellora_render::systemFileCalls())
                  .find("Too many levels of symbolic links"),
              std::string::npos);
    EXPECT_TRUE(fs::is_symlink(dir.file("loop_a.png")));
}

// Two files committed together: when the second cannot be moved into place (its close or its rename
// fails), the first destination is as it was, the old file or none, and no temporary file is left.
TEST(StagedFile, FilesCommittedTogetherLandBothOrNeither) {
    // The last row injects no failure and checks that both files land.
    const struct {
        const char *label;
        bool closeFails, renameFails;
    } failures[] = {{"the second's close", true, false}, {"the second's rename", false, true}, {"nothing", false, false}};
    for (const auto &f : failures) {
        for (bool existed : {true, false}) {
            TempDir dir;
            const std::string first = dir.file("frame.png"), second = dir.file("matte.png");
            if (existed) std::ofstream(first) << "the old frame";
            FileCalls calls = vellora_render::systemFileCalls();
            // Only the second file gets these calls; the first uses the default ones, so the
            // injected failure belongs to matte.png.
            calls.close = [&f](int fd) {
                const int result = ::close(fd);
                if (!f.closeFails) return result;
                errno = EIO;
                return -1;
            };
            calls.rename = [&f](const char *from, const char *to) {
                if (!f.renameFails) return ::rename(from, to);
                errno = EXDEV;
                return -1;
            };
            std::string message;
            try {
                // Both files are local to the try, so both destructors have run before the folder
                // is examined.
                StagedFile frame(first), matte(second, calls);
                frame.write("new frame", 9);
                matte.write("new matte", 9);
                // One call on the first file commits both, so it has to undo or hold back the
                // first when the second fails.
                frame.commitWith(matte);
            } catch (const InputError &e) {
                message = e.what();
            }
            const bool fails = f.closeFails || f.renameFails;
            EXPECT_EQ(message.empty(), !fails) << f.label << ": " << message;
            if (!fails) {
                EXPECT_EQ(contents(first), "new frame");
                EXPECT_EQ(contents(second), "new matte");
                continue;
            }
            EXPECT_EQ(message.rfind("cannot write " + second + ": ", 0), 0u) << f.label << ": " << message;
            // matte.png never exists beforehand, so after a failure the folder holds the old frame
            // or nothing.
            EXPECT_EQ(entries(dir.path()), existed ? std::vector<std::string>{"frame.png"} : std::vector<std::string>{})
                << f.label << (existed ? ", the frame existed" : "");
            if (existed) {
                EXPECT_EQ(contents(first), "the old frame") << f.label;
            }
        }
    }
}

}  // namespace

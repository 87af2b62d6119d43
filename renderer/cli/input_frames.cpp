/*
 * Settles which footage frames to render and refuses the job if one of them has no file. A given
 * list is checked file by file; otherwise the pattern's folder is listed, the numbers are sorted
 * and the gaps between neighbours become the missing frames. Both ways collect what is missing
 * before reporting, so that a single error covers all of it.
 */
#include "renderer/cli/input_frames.h"

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "renderer/cli/usage_error.h"
#include "renderer/imagefiles/input_error.h"

namespace vellora_render {

namespace fs = std::filesystem;

namespace {

bool isFile(const std::string &path) {
    // With an error code, a path that cannot be examined counts as no file instead of throwing.
    std::error_code ec;
    return fs::is_regular_file(fs::path(path), ec);
}

// The frames whose files are in the pattern's folder, in increasing order.
std::vector<long long> framesOnDisk(const FramePattern &pattern) {
    // Only one folder is listed, so the frame number has to be in the last part of the path.
    if (pattern.after().find_first_of("/\\") != std::string::npos)
        throw UsageError("INPUT " + pattern.text() +
                         " has its frame number in a folder's name; give --frames to say which frames to render");
    const std::size_t slash = pattern.before().find_last_of("/\\");
    // The slash stays in the folder's name, so "/a_" gives "/" rather than an empty path; a
    // pattern without a slash means the current folder.
    const std::string folder = slash == std::string::npos ? "." : pattern.before().substr(0, slash + 1);
    std::vector<long long> frames;
    std::error_code ec;
    fs::directory_iterator it(fs::path(folder), ec), end;
    // increment(ec) ends the loop on a failure instead of throwing, and the check after the loop
    // turns it into an InputError.
    for (; !ec && it != end; it.increment(ec)) {
        const std::optional<long long> frame = pattern.frameOfName(it->path().filename().string());
        // The name is built back from the number and tested, so a folder whose name matches is not
        // taken for a frame.
        if (frame && isFile(pattern.fileFor(*frame))) frames.push_back(*frame);
    }
    if (ec) throw InputError("cannot list the folder of INPUT " + pattern.text() + ": " + ec.message());
    if (frames.empty()) throw InputError("no input frames found: no file matches " + pattern.text());
    // Folders are listed in no particular order, and the gap search in inputFrames needs
    // neighbours side by side.
    std::sort(frames.begin(), frames.end());
    return frames;
}

// The frames without a file: the first and last named, the rest counted.
class MissingFrames {
public:
    void add(long long frame) { addRange(frame, frame); }
    // Both ends are included. Adding 5 to 7 and then 10 gives first 5, last 10, count 4. First and
    // last follow the order of the calls, not the size of the numbers.
    void addRange(long long first, long long last) {
        if (count_ == 0) first_ = first;
        count_ += last - first + 1;
        last_ = last;
    }
    void report(const FramePattern &pattern) const {
        if (count_ == 0) return;
        std::string message =
            "input frame " + std::to_string(first_) + " is missing: " + pattern.fileFor(first_) + " is not a file";
        if (count_ > 1)
            message += " (and " + std::to_string(count_ - 1) + " more frame" + (count_ > 2 ? "s" : "") + " up to " +
                       std::to_string(last_) + ")";
        throw InputError(message);
    }

private:
    long long first_ = 0, last_ = 0, count_ = 0;
};

}  // namespace

std::vector<long long> inputFrames(const FramePattern &pattern, const std::vector<long long> &listed) {
    MissingFrames missing;
    if (!listed.empty()) {
        for (long long frame : listed)
            if (!isFile(pattern.fileFor(frame))) missing.add(frame);
        missing.report(pattern);
        // Returned as given, with its order and any duplicates kept.
        return listed;
    }
    const std::vector<long long> found = framesOnDisk(pattern);
    // Files 1, 2 and 5 add the range 3 to 4. Equal or adjacent numbers add nothing.
    for (std::size_t i = 1; i < found.size(); ++i)
        if (found[i] > found[i - 1] + 1) missing.addRange(found[i - 1] + 1, found[i] - 1);
    missing.report(pattern);
    return found;
}

}  // namespace vellora_render

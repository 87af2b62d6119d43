#include "renderer/cli/same_file.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <system_error>

namespace vellora_render {

namespace {

namespace fs = std::filesystem;

#ifdef _WIN32
constexpr char kSeparators[] = "/\\";
#else
constexpr char kSeparators[] = "/";
#endif

// As many links in a row as the system itself follows.
constexpr int kMaxLinksFollowed = 40;

// The name the file will have: links followed even when their target does not exist yet (an
// output is written through a link to its target), the folders made canonical.
fs::path finalName(const std::string &path) {
    std::error_code error;
    fs::path name = fs::absolute(path, error);
    for (int hop = 0; hop < kMaxLinksFollowed; ++hop) {
        if (!fs::is_symlink(fs::symlink_status(name, error))) break;
        const fs::path target = fs::read_symlink(name, error);
        if (error) break;
        name = target.is_absolute() ? target : name.parent_path() / target;
    }
    const fs::path resolved = fs::weakly_canonical(name, error);
    return error ? name.lexically_normal() : resolved;
}

// A frame pattern cut at the path component that holds the frame number: the folder above it, the
// component's own pattern, and the path below it (empty when the number is in the file name).
struct PatternPlace {
    fs::path folder;
    FramePattern component;
    fs::path below;
};

PatternPlace placeOf(const FramePattern &pattern) {
    const std::string &text = pattern.text();
    const std::size_t slash = pattern.before().find_last_of(kSeparators);
    const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t afterAt = text.size() - pattern.after().size();
    const std::size_t end = std::min(text.size(), text.find_first_of(kSeparators, afterAt));
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : text.substr(0, slash);
    std::error_code error;
    fs::path canonical = fs::weakly_canonical(fs::absolute(folder, error), error);
    return {canonical.lexically_normal(), FramePattern(text.substr(start, end - start)),
            end < text.size() ? fs::path(text.substr(end + 1)).lexically_normal() : fs::path()};
}

// The frame whose file `name` (resolved) is by its name alone: it lies where the pattern puts that
// frame's file.
std::optional<long long> frameByName(const fs::path &name, const PatternPlace &place) {
    const fs::path relative = name.lexically_relative(place.folder);
    if (relative.empty() || *relative.begin() == "..") return std::nullopt;
    fs::path rest;
    for (auto part = std::next(relative.begin()); part != relative.end(); ++part) rest /= *part;
    if (rest != place.below) return std::nullopt;
    return place.component.frameOfName(relative.begin()->string());
}

}  // namespace

bool namesSameFile(const std::string &a, const std::string &b) {
    std::error_code error;
    if (fs::exists(a, error) && fs::exists(b, error)) return fs::equivalent(a, b, error);
    return finalName(a) == finalName(b);
}

std::optional<long long> frameOfSameFile(const std::string &file, const FramePattern &pattern,
                                         const std::function<bool(long long)> &counts) {
    const PatternPlace place = placeOf(pattern);
    const std::optional<long long> named = frameByName(finalName(file), place);
    if (named && counts(*named)) return named;
    // Another name for the file among the frames' own: a frame's file that is a link, or a folder
    // on the way to it; or, for a file with more than one hard link, a frame's file that is one.
    std::error_code error, ignored;
    const std::uintmax_t links = fs::hard_link_count(file, error);
    const bool hardLinked = !error && links > 1;
    error.clear();
    for (fs::directory_iterator entry(place.folder, error), end; !error && entry != end; entry.increment(error)) {
        const std::optional<long long> frame = place.component.frameOfName(entry->path().filename().string());
        if (!frame || !counts(*frame)) continue;
        const bool plainFile = place.below.empty() && !entry->is_symlink(ignored) && entry->is_regular_file(ignored);
        const fs::path frameFile = place.below.empty() ? entry->path() : entry->path() / place.below;
        if (plainFile ? hardLinked && fs::equivalent(file, frameFile, ignored)
                      : namesSameFile(file, frameFile.string()))
            return frame;
    }
    return std::nullopt;
}

}  // namespace vellora_render

#include "renderer/cli/same_file.h"

#include <filesystem>
#include <system_error>

namespace vellora_render {

namespace {

namespace fs = std::filesystem;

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

}  // namespace

bool namesSameFile(const std::string &a, const std::string &b) {
    std::error_code error;
    if (fs::exists(a, error) && fs::exists(b, error)) return fs::equivalent(a, b, error);
    return finalName(a) == finalName(b);
}

}  // namespace vellora_render

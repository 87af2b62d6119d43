#include "renderer/cli/frame_pattern.h"

#include <cstddef>

#include "renderer/cli/usage_error.h"

namespace vellora_render {

namespace {

// Widths beyond this only make absurd names.
constexpr std::size_t kMaxWidth = 32;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The end of the conversion starting at the '%' at `at` ("%", "0"?, digits, "d"), or npos.
std::size_t conversionEnd(const std::string &text, std::size_t at) {
    std::size_t i = at + 1;
    while (i < text.size() && isDigit(text[i])) ++i;
    return i < text.size() && text[i] == 'd' ? i + 1 : std::string::npos;
}

}  // namespace

bool FramePattern::looksLikePattern(const std::string &text) {
    for (std::size_t at = text.find('%'); at != std::string::npos; at = text.find('%', at + 1))
        if (conversionEnd(text, at) != std::string::npos) return true;
    return false;
}

FramePattern::FramePattern(const std::string &pattern) {
    const std::size_t at = pattern.find('%');
    const std::string usage = " (OUTPUT of a sequence needs one frame number such as %d or %04d, and no other %)";
    if (at == std::string::npos) throw UsageError("no frame number in " + pattern + usage);
    const std::size_t end = conversionEnd(pattern, at);
    if (end == std::string::npos) throw UsageError("bad frame number in " + pattern + usage);
    if (pattern.find('%', end) != std::string::npos) throw UsageError("more than one % in " + pattern + usage);
    const std::string flagsAndWidth = pattern.substr(at + 1, end - at - 2);
    zeroPad_ = !flagsAndWidth.empty() && flagsAndWidth[0] == '0';
    const std::string width = zeroPad_ ? flagsAndWidth.substr(1) : flagsAndWidth;
    if (width.size() > 2 || (!width.empty() && std::stoul(width) > kMaxWidth))
        throw UsageError("frame number width in " + pattern + " is above " + std::to_string(kMaxWidth));
    width_ = width.empty() ? 0 : std::stoul(width);
    before_ = pattern.substr(0, at);
    after_ = pattern.substr(end);
}

std::string FramePattern::fileFor(long long frame) const {
    const bool negative = frame < 0;
    // The magnitude of the most negative number does not fit its own type.
    std::string digits = std::to_string(negative ? 0ULL - static_cast<unsigned long long>(frame)
                                                 : static_cast<unsigned long long>(frame));
    std::string sign = negative ? "-" : "";
    const std::size_t used = sign.size() + digits.size();
    if (used < width_) {
        if (zeroPad_)
            digits.insert(0, width_ - used, '0');
        else
            sign.insert(0, width_ - used, ' ');
    }
    return before_ + sign + digits + after_;
}

}  // namespace vellora_render

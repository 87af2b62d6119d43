/*
 * Splits a sequence's file name around its one frame number and puts names together or takes them
 * apart again. The constructor reduces both notations to the same four values: the text before,
 * the text after, a width and whether zeros fill it. fileFor builds a name from these without a
 * format function, and frameOfName reads a number out of a name and accepts it only if fileFor
 * gives that same name back.
 */
#include "renderer/cli/frame_pattern.h"

#include <cstddef>

#include "renderer/cli/usage_error.h"

namespace vellora_render {

namespace {

// Widths beyond this only make absurd names.
constexpr std::size_t kMaxWidth = 32;
// Frame numbers this long are beyond any sequence (and any long long).
constexpr std::size_t kMaxDigits = 18;

const char kUsage[] = " (a sequence's file name needs one frame number such as %04d or ####, and no other % or #)";

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The end of the conversion starting at the '%' at `at` ("%", "0"?, digits, "d"), or npos.
std::size_t conversionEnd(const std::string &text, std::size_t at) {
    // For "out_%04d.png" with the '%' at 4, i stops on the 'd' at 7 and the result is 8, one past
    // the conversion.
    std::size_t i = at + 1;
    while (i < text.size() && isDigit(text[i])) ++i;
    return i < text.size() && text[i] == 'd' ? i + 1 : std::string::npos;
}

}  // namespace

// Looser than the constructor, which may still throw for a text that passes here: "a#b#.png" looks
// like a pattern but has two runs.
bool FramePattern::looksLikePattern(const std::string &text) {
    if (text.find('#') != std::string::npos) return true;
    for (std::size_t at = text.find('%'); at != std::string::npos; at = text.find('%', at + 1))
        if (conversionEnd(text, at) != std::string::npos) return true;
    return false;
}

FramePattern::FramePattern(const std::string &pattern) : text_(pattern) {
    const std::size_t percent = pattern.find('%'), hash = pattern.find('#');
    if (percent == std::string::npos && hash == std::string::npos)
        throw UsageError("no frame number in " + pattern + kUsage);
    if (percent != std::string::npos && hash != std::string::npos)
        throw UsageError("more than one frame number in " + pattern + kUsage);
    std::size_t at = 0, end = 0;
    if (hash != std::string::npos) {
        at = hash;
        end = pattern.find_first_not_of('#', hash);
        if (end == std::string::npos) end = pattern.size();
        zeroPad_ = true;
        // "out_####.png" has its run from 4 to 8, so the width is 4 with zeros, just as for
        // "%04d".
        width_ = end - at;
        if (pattern.find('#', end) != std::string::npos) throw UsageError("more than one # run in " + pattern + kUsage);
    } else {
        at = percent;
        end = conversionEnd(pattern, at);
        if (end == std::string::npos) throw UsageError("bad frame number in " + pattern + kUsage);
        if (pattern.find('%', end) != std::string::npos) throw UsageError("more than one % in " + pattern + kUsage);
        // The 2 leaves out the '%' and the 'd': "%04d" gives "04", a zero flag and the width 4.
        // "%0d" gives the flag and no width, which counts as 0.
        const std::string flagsAndWidth = pattern.substr(at + 1, end - at - 2);
        zeroPad_ = !flagsAndWidth.empty() && flagsAndWidth[0] == '0';
        const std::string width = zeroPad_ ? flagsAndWidth.substr(1) : flagsAndWidth;
        // Longer widths are not converted, which keeps any number of digits away from stoul; the
        // value set instead fails the limit below. Leading zeros count as length, so "%0004d" is
        // refused too.
        if (width.size() > 2) width_ = kMaxWidth + 1;
        else width_ = width.empty() ? 0 : std::stoul(width);
    }
    if (width_ > kMaxWidth)
        throw UsageError("frame number width in " + pattern + " is above " + std::to_string(kMaxWidth));
    before_ = pattern.substr(0, at);
    after_ = pattern.substr(end);
}

std::string FramePattern::fileFor(long long frame) const {
    const bool negative = frame < 0;
    // The magnitude of the most negative number does not fit its own type.
    std::string digits = std::to_string(negative ? 0ULL - static_cast<unsigned long long>(frame)
                                                 : static_cast<unsigned long long>(frame));
    std::string sign = negative ? "-" : "";
    // The sign takes up part of the width, as in printf: frame -7 is "-007" for "%04d" and "  -7"
    // for "%4d". The width is a minimum, so frame 12345 keeps its five digits in "%04d".
    const std::size_t used = sign.size() + digits.size();
    if (used < width_) {
        if (zeroPad_)
            digits.insert(0, width_ - used, '0');
        else
            sign.insert(0, width_ - used, ' ');
    }
    return before_ + sign + digits + after_;
}

std::optional<long long> FramePattern::frameOfName(const std::string &name) const {
    const std::size_t slash = before_.find_last_of("/\\");
    const std::string head = slash == std::string::npos ? before_ : before_.substr(slash + 1);
    // At least one character must be left for the number. This also keeps head and after_ from
    // overlapping in a short name, and the subtractions below from wrapping.
    if (name.size() <= head.size() + after_.size()) return std::nullopt;
    if (name.compare(0, head.size(), head) != 0) return std::nullopt;
    if (name.compare(name.size() - after_.size(), after_.size(), after_) != 0) return std::nullopt;
    std::string number = name.substr(head.size(), name.size() - head.size() - after_.size());
    const std::size_t firstDigit = number.find_first_not_of(' ');
    // The limit on digits comes before the loop, so that the sum below cannot overflow a long
    // long.
    if (firstDigit == std::string::npos || number.size() - firstDigit > kMaxDigits) return std::nullopt;
    long long frame = 0;
    for (std::size_t i = firstDigit; i < number.size(); ++i) {
        if (!isDigit(number[i])) return std::nullopt;
        frame = frame * 10 + (number[i] - '0');
    }
    // One name per frame: "7" is not frame 7 of "%04d", nor "00012" frame 12 of "####".
    if (fileFor(frame).substr(before_.size() - head.size()) != name) return std::nullopt;
    return frame;
}

}  // namespace vellora_render

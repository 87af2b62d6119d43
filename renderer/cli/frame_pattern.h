// Output names of frame sequences: OUTPUT holds one frame-number conversion in the printf style,
// "%d" with an optional 0 flag and width ("out_%04d.png"). The pattern is checked and expanded here;
// user text never reaches a format function.
#pragma once

#include <string>

namespace vellora_render {

class FramePattern {
public:
    // Throws UsageError unless the text holds exactly one conversion and no other '%'.
    explicit FramePattern(const std::string &pattern);

    // True when the text holds a '%' followed by an optional 0, digits and 'd'.
    static bool looksLikePattern(const std::string &text);

    std::string fileFor(long long frame) const;

private:
    std::string before_, after_;
    bool zeroPad_ = false;
    std::size_t width_ = 0;
};

}  // namespace vellora_render

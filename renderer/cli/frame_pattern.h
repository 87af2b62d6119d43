// File names of frame sequences: the name holds one frame number, written in the printf style
// ("%d" with an optional 0 flag and width: "out_%04d.png") or as a run of '#' signs, one per digit
// ("out_####.png", the same as "%04d"). The pattern is checked and expanded here; user text never
// reaches a format function.
#pragma once

#include <optional>
#include <string>

namespace vellora_render {

class FramePattern {
public:
    // Throws UsageError unless the text holds exactly one frame number, no other '%' and no other '#'.
    explicit FramePattern(const std::string &pattern);

    // True when the text holds a '#', or a '%' followed by an optional 0, digits and 'd'.
    static bool looksLikePattern(const std::string &text);

    std::string fileFor(long long frame) const;
    // The frame whose file name this is, when it is one: the name fileFor gives for it, letter for
    // letter. Reads the file name alone, without its folder.
    std::optional<long long> frameOfName(const std::string &name) const;

    const std::string &text() const { return text_; }
    // The part before the frame number; it holds the folder when the number is in the file name.
    const std::string &before() const { return before_; }
    const std::string &after() const { return after_; }

private:
    std::string text_, before_, after_;
    bool zeroPad_ = false;
    std::size_t width_ = 0;
};

}  // namespace vellora_render

/*
 * Parses the text of --frames into sorted, distinct frame numbers. The text is cut at its commas,
 * each piece becomes a progression (first, last, step), and the progressions are merged, counted
 * and only then expanded. Anything unreadable ends in refuse, which throws with the whole text
 * shortened, so no partial list comes back.
 */
#include "renderer/cli/frame_list.h"

#include <cstddef>

#include "renderer/cli/frame_progressions.h"
#include "renderer/cli/quoted_input.h"
#include "renderer/cli/strict_number.h"
#include "renderer/cli/usage_error.h"

namespace vellora_render {

namespace {

[[noreturn]] void refuse(const std::string &text, const std::string &why) {
    throw UsageError("--frames " + shortened(text, kQuotedInputLimit) + ": " + why +
                     " (expected A-B, A-BxS, N, or a comma list of these)");
}

long long frameNumber(const std::string &text, const std::string &item) {
    long long n = 0;
    // The separate test for '-' refuses "-0", whose value alone would lie within the range.
    if (!parseInteger(item, 0, kMaxFrame, &n) || item[0] == '-')
        refuse(text, quoted(item) + " is not a whole number from 0 to " + std::to_string(kMaxFrame));
    return n;
}

// The frames of one item ("N", "A-B" or "A-BxS").
FrameProgression readItem(const std::string &text, const std::string &item) {
    if (item.empty()) refuse(text, "an empty item");
    // Frames are not negative, so the first '-' separates the ends.
    const std::size_t dash = item.find('-');
    if (dash == std::string::npos) {
        const long long frame = frameNumber(text, item);
        return {frame, frame, 1};
    }
    // The 'x' is looked for only after the dash, so a step needs a range: "5x2" has no dash and
    // goes whole to frameNumber.
    const std::size_t x = item.find('x', dash);
    const long long first = frameNumber(text, item.substr(0, dash));
    // For "10-20x2" the dash is at 2 and the x at 5, so 5 - 2 - 1 = 2 characters are taken: "20".
    // Without an x, npos takes the rest.
    const long long last = frameNumber(text, item.substr(dash + 1, x == std::string::npos ? x : x - dash - 1));
    long long step = 1;
    if (x != std::string::npos) {
        const std::string stepText = item.substr(x + 1);
        if (!parseInteger(stepText, 1, kMaxFrame, &step))
            refuse(text,
                   "the step " + quoted(stepText) + " is not a whole number from 1 to " + std::to_string(kMaxFrame));
    }
    if (last < first) refuse(text, "in " + quoted(item) + " the last frame comes before the first");
    return {first, last, step};
}

}  // namespace

std::vector<long long> parseFrameList(const std::string &text) {
    std::vector<FrameProgression> items;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        // Empty text and a trailing comma both reach readItem as an empty item: after "1," start
        // equals the text's size, which substr still accepts.
        items.push_back(readItem(text, text.substr(start, comma == std::string::npos ? comma : comma - start)));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    items = mergeProgressions(std::move(items));
    // Counted after merging, so plain repeats cost nothing, and before expanding, whose running
    // time grows with this count.
    if (framesNamed(items) > kMaxFramesNamed)
        refuse(text, "its items name more than " + std::to_string(kMaxFramesNamed) +
                         " frames between them, a frame named by two items counted twice: write it with fewer "
                         "overlaps");
    return expandProgressions(items);
}

}  // namespace vellora_render

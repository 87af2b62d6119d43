// --frames as compositors write it: "A-B", "A-BxS" (every S-th frame from A, up to B), a single frame
// "N", or a comma list of these ("1,5,10-20x2").
#pragma once

#include <string>
#include <vector>

namespace vellora_render {

// Frame numbers beyond this only make absurd file names and times.
constexpr long long kMaxFrame = 9999999;

// A list names at most kMaxFrame + 1 frames (80 MB of frame numbers), whatever its length. The work
// of finding them is bounded too: the items, with overlaps of one step merged, name at most this
// many frames between them, ten times every frame number (about a tenth of a second).
constexpr long long kMaxFramesNamed = 10 * (kMaxFrame + 1);

// The frames the text lists, in increasing order, each once. Throws UsageError naming the item that
// cannot be read: an empty item, a number outside 0..kMaxFrame, a range that runs backwards, a step
// below 1; and for a list whose items name more than kMaxFramesNamed frames between them.
std::vector<long long> parseFrameList(const std::string &text);

}  // namespace vellora_render

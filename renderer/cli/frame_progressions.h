// The frames of a --frames list, merged before they are expanded: the list's items are arithmetic
// progressions that may overlap any number of times, and the frames they name together are far fewer
// than the items written out one by one ("0-9999999,0-9999999" is ten million frames, not twenty).
#pragma once

#include <vector>

namespace vellora_render {

// first, first + step, ..., up to last; every number from 0, step at least 1.
struct FrameProgression {
    long long first = 0, last = 0, step = 1;
};

// The progressions with their overlaps merged away where that is cheap to see: progressions of one
// step whose frames meet or touch become one, and a progression that lies inside a run of every
// frame (step 1) goes. Each progression's last becomes its last frame.
std::vector<FrameProgression> mergeProgressions(std::vector<FrameProgression> progressions);

// How many frames the progressions name, a frame named by two of them counted twice.
long long framesNamed(const std::vector<FrameProgression> &progressions);

// Every frame the progressions name, once and in increasing order. The work is that of framesNamed
// and of a bit for every frame number up to the largest.
std::vector<long long> expandProgressions(const std::vector<FrameProgression> &progressions);

}  // namespace vellora_render

/*
 * Merges arithmetic progressions of frame numbers, counts what they name and expands them into a
 * sorted list. mergeProgressions joins those of equal step and then drops those inside a run of
 * step 1; overlaps between other steps stay, so framesNamed may exceed the number of distinct
 * frames. expandProgressions removes these last duplicates by marking frames in a bit table. The
 * code relies on frames from 0 up and steps of at least 1.
 */
#include "renderer/cli/frame_progressions.h"

#include <algorithm>
#include <tuple>

namespace vellora_render {

namespace {

// Progressions of one step can share frames only if their residues are equal: 1-9x2 (residue 1)
// and 2-10x2 (residue 0) never meet.
long long residue(const FrameProgression &p) { return p.first % p.step; }

// Progressions of one step and residue, in order of their first frames, each merged into the one
// before it when their frames meet or touch.
std::vector<FrameProgression> mergeAlike(std::vector<FrameProgression> progressions) {
    std::sort(progressions.begin(), progressions.end(), [](const FrameProgression &a, const FrameProgression &b) {
        return std::make_tuple(a.step, residue(a), a.first) < std::make_tuple(b.step, residue(b), b.first);
    });
    std::vector<FrameProgression> merged;
    for (const FrameProgression &p : progressions) {
        FrameProgression *previous = merged.empty() ? nullptr : &merged.back();
        // Adding the step also joins neighbours that only touch: 1-5x2 and 7-11x2 become 1-11x2,
        // since 7 <= 5 + 2. The max on the last frames matters when p ends inside the previous
        // one, as 10-20 does in 0-100.
        if (previous && previous->step == p.step && residue(*previous) == residue(p) &&
            p.first <= previous->last + p.step)
            previous->last = std::max(previous->last, p.last);
        else
            merged.push_back(p);
    }
    return merged;
}

// Whether a run of every frame (the runs in order, apart) holds all of p.
bool insideARun(const std::vector<FrameProgression> &runs, const FrameProgression &p) {
    // upper_bound finds the first run starting after p.first, so the run before it is the only one
    // that can hold p.first. A progression spread over two runs is not recognised and stays in the
    // list.
    auto after = std::upper_bound(runs.begin(), runs.end(), p.first,
                                  [](long long frame, const FrameProgression &run) { return frame < run.first; });
    return after != runs.begin() && std::prev(after)->last >= p.last;
}

}  // namespace

std::vector<FrameProgression> mergeProgressions(std::vector<FrameProgression> progressions) {
    // Trims last to a frame really named: 5-14x5 ends at 5 + 9 / 5 * 5 = 10. Without this
    // insideARun would not see that it lies within 0-10.
    for (FrameProgression &p : progressions) p.last = p.first + (p.last - p.first) / p.step * p.step;
    std::vector<FrameProgression> merged = mergeAlike(std::move(progressions));
    // Step 1 sorts first: the runs of every frame lead the list, in order and apart.
    const auto runsEnd = std::find_if(merged.begin(), merged.end(), [](const FrameProgression &p) { return p.step > 1; });
    const std::vector<FrameProgression> runs(merged.begin(), runsEnd);
    merged.erase(std::remove_if(runsEnd, merged.end(), [&runs](const FrameProgression &p) { return insideARun(runs, p); }),
                 merged.end());
    return merged;
}

long long framesNamed(const std::vector<FrameProgression> &progressions) {
    long long count = 0;
    // Both ends count: 1-11x2 gives 10 / 2 + 1 = 6 frames.
    for (const FrameProgression &p : progressions) count += (p.last - p.first) / p.step + 1;
    return count;
}

std::vector<long long> expandProgressions(const std::vector<FrameProgression> &progressions) {
    // Starting at -1 makes an empty list work: the table gets size 0 and the result is empty.
    long long largest = -1;
    for (const FrameProgression &p : progressions) largest = std::max(largest, p.last);
    std::vector<bool> named(static_cast<std::size_t>(largest + 1));
    for (const FrameProgression &p : progressions) {
        if (p.step == 1)
            std::fill(named.begin() + p.first, named.begin() + p.last + 1, true);
        else
            for (long long f = p.first; f <= p.last; f += p.step) named[static_cast<std::size_t>(f)] = true;
    }
    std::vector<long long> frames;
    // Both numbers are upper bounds on the result, so the smaller one is enough room without
    // growing.
    frames.reserve(static_cast<std::size_t>(std::min(framesNamed(progressions), largest + 1)));
    // Walking the table upwards gives the order, and one bit a frame removes the duplicates.
    for (long long f = 0; f <= largest; ++f)
        if (named[static_cast<std::size_t>(f)]) frames.push_back(f);
    return frames;
}

}  // namespace vellora_render

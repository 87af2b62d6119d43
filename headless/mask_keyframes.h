// A mask outline animated over time: vertex data keyed at moments in seconds and interpolated
// linearly between keys, holding the first key before it and the last key after it.
#pragma once

#include <cstddef>
#include <map>
#include <vector>

#include "headless/raster/mask_outline.h"

namespace headless {

class AnimatedMask {
public:
    AnimatedMask() = default;
    // A mask that never moves.
    explicit AnimatedMask(MaskOutline still);

    // Keys the outline's vertices at `seconds`, replacing a key at the same moment. Every key has the
    // same number of vertices: the host keeps one vertex list and only moves it. Throws
    // std::invalid_argument on a different count or a non-finite time. A list handed over is kept
    // as it is: a file's million vertices are not copied.
    void addKeyframe(double seconds, std::vector<PF_PathVertex> vertices);

    void setOpen(bool open) { open_ = open; }
    bool open() const { return open_; }
    std::size_t keyframeCount() const { return keys_.size(); }

    MaskOutline outlineAtSeconds(double seconds) const;
    // The host's time record: current_time / time_scale seconds (a zero scale reads as time 0).
    MaskOutline outlineAt(long currentTime, unsigned long timeScale) const;

private:
    // Keys by time. Files may list thousands of keys in any order; a tree keeps each insertion
    // logarithmic, where inserting into a sorted array moved every later key along.
    std::map<double, std::vector<PF_PathVertex>> keys_;
    bool open_ = false;
};

}  // namespace headless

#include "headless/mask_keyframes.h"

#include <iterator>
#include <cmath>
#include <cstddef>
#include <stdexcept>
#include <utility>

namespace headless {

namespace {

double lerp(double a, double b, double f) {
    const double d = b - a;
    // Keys further apart than the largest double: the weighted sum reaches the same point without
    // the difference that overflows.
    if (!std::isfinite(d)) return a * (1 - f) + b * f;
    return a + d * f;
}

PF_PathVertex lerpVertex(const PF_PathVertex &a, const PF_PathVertex &b, double f) {
    return PF_PathVertex{lerp(a.x, b.x, f),
                         lerp(a.y, b.y, f),
                         lerp(a.tan_in_x, b.tan_in_x, f),
                         lerp(a.tan_in_y, b.tan_in_y, f),
                         lerp(a.tan_out_x, b.tan_out_x, f),
                         lerp(a.tan_out_y, b.tan_out_y, f)};
}

}  // namespace

AnimatedMask::AnimatedMask(MaskOutline still) : open_(still.open) {
    // This one key holds at every time, and it also fixes the vertex count for keys added later.
    keys_.emplace(0.0, std::move(still.vertices));
}

void AnimatedMask::addKeyframe(double seconds, std::vector<PF_PathVertex> vertices) {
    if (!std::isfinite(seconds)) throw std::invalid_argument("keyframe time is not finite");
    if (!keys_.empty() && keys_.begin()->second.size() != vertices.size())
        throw std::invalid_argument("keyframes of one mask need the same number of vertices");
    keys_[seconds] = std::move(vertices);
}

MaskOutline AnimatedMask::outlineAtSeconds(double seconds) const {
    MaskOutline outline;
    outline.open = open_;
    if (keys_.empty()) return outline;
    const auto &first = *keys_.begin();
    const auto &last = *keys_.rbegin();
    // Written as a negation so that a NaN time also gets the first key.
    if (!(seconds > first.first)) {
        outline.vertices = first.second;
        return outline;
    }
    if (seconds >= last.first) {
        outline.vertices = last.second;
        return outline;
    }
    // The time now lies strictly between the first and last key, so next exists and has a
    // predecessor.
    const auto next = keys_.upper_bound(seconds);
    const auto &b = *next;
    const auto &a = *std::prev(next);
    // Keys at 1 s and 3 s with a time of 1.5 s give f = 0.25, so an x going from 10 to 20 becomes
    // 12.5.
    const double f = (seconds - a.first) / (b.first - a.first);
    outline.vertices.reserve(a.second.size());
    for (std::size_t i = 0; i < a.second.size(); ++i) outline.vertices.push_back(lerpVertex(a.second[i], b.second[i], f));
    return outline;
}

MaskOutline AnimatedMask::outlineAt(long currentTime, unsigned long timeScale) const {
    // 45 at scale 30 is 1.5 s; integer division would drop the fraction and turn a negative time
    // into a huge unsigned one.
    const double seconds = timeScale == 0 ? 0.0 : static_cast<double>(currentTime) / static_cast<double>(timeScale);
    return outlineAtSeconds(seconds);
}

}  // namespace headless

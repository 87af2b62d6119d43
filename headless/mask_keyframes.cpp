#include "headless/mask_keyframes.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <stdexcept>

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
    keys_.push_back(Key{0.0, std::move(still.vertices)});
}

void AnimatedMask::addKeyframe(double seconds, const std::vector<PF_PathVertex> &vertices) {
    if (!std::isfinite(seconds)) throw std::invalid_argument("keyframe time is not finite");
    if (!keys_.empty() && keys_.front().vertices.size() != vertices.size())
        throw std::invalid_argument("keyframes of one mask need the same number of vertices");
    auto at = std::lower_bound(keys_.begin(), keys_.end(), seconds,
                               [](const Key &key, double s) { return key.seconds < s; });
    if (at != keys_.end() && at->seconds == seconds) {
        at->vertices = vertices;
        return;
    }
    keys_.insert(at, Key{seconds, vertices});
}

MaskOutline AnimatedMask::outlineAtSeconds(double seconds) const {
    MaskOutline outline;
    outline.open = open_;
    if (keys_.empty()) return outline;
    if (!(seconds > keys_.front().seconds)) {
        outline.vertices = keys_.front().vertices;
        return outline;
    }
    if (seconds >= keys_.back().seconds) {
        outline.vertices = keys_.back().vertices;
        return outline;
    }
    auto next = std::upper_bound(keys_.begin(), keys_.end(), seconds,
                                 [](double s, const Key &key) { return s < key.seconds; });
    const Key &b = *next;
    const Key &a = *(next - 1);
    const double f = (seconds - a.seconds) / (b.seconds - a.seconds);
    outline.vertices.reserve(a.vertices.size());
    for (std::size_t i = 0; i < a.vertices.size(); ++i)
        outline.vertices.push_back(lerpVertex(a.vertices[i], b.vertices[i], f));
    return outline;
}

MaskOutline AnimatedMask::outlineAt(long currentTime, unsigned long timeScale) const {
    const double seconds = timeScale == 0 ? 0.0 : static_cast<double>(currentTime) / static_cast<double>(timeScale);
    return outlineAtSeconds(seconds);
}

}  // namespace headless

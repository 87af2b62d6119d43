#include "renderer/cli/control_animation.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace vellora_render {

namespace {

// Between a and b; the clamp keeps the rounding of the last bit from stepping past a key's value,
// which may lie on the control's limit.
double between(double a, double b, double u) { return std::clamp(a + (b - a) * u, std::min(a, b), std::max(a, b)); }

A_u_char channelBetween(A_u_char a, A_u_char b, double u) {
    return static_cast<A_u_char>(std::lround(between(a, b, u)));
}

// The key in force at the moment and how far it has moved towards the next one (0 to below 1).
const ControlKey &keyAt(const std::vector<ControlKey> &keys, double seconds, const ControlKey **next, double *u) {
    *next = nullptr;
    *u = 0.0;
    const auto after = std::upper_bound(keys.begin(), keys.end(), seconds,
                                        [](double t, const ControlKey &key) { return t < key.seconds; });
    if (after == keys.begin()) return keys.front();
    const ControlKey &key = *(after - 1);
    if (after == keys.end() || key.hold) return key;
    *next = &*after;
    *u = (seconds - key.seconds) / (after->seconds - key.seconds);
    return key;
}

void applyTrack(const ControlTrack &track, double seconds, headless::ParamOverrides &overrides) {
    const ControlKey *next = nullptr;
    double u = 0.0;
    const ControlKey &key = keyAt(track.keys, seconds, &next, &u);
    switch (track.type) {
    case PF_Param_FLOAT_SLIDER:
        overrides.setSlider(track.index, next ? between(key.number, next->number, u) : key.number);
        return;
    case PF_Param_COLOR: {
        PF_Pixel color = key.color;
        if (next) {
            color.red = channelBetween(key.color.red, next->color.red, u);
            color.green = channelBetween(key.color.green, next->color.green, u);
            color.blue = channelBetween(key.color.blue, next->color.blue, u);
        }
        overrides.setColor(track.index, color);
        return;
    }
    default:
        overrides.setPath(track.index, static_cast<PF_PathID>(key.number));
        return;
    }
}

}  // namespace

void ControlAnimation::applyAt(double seconds, headless::ParamOverrides &overrides) const {
    for (const ControlTrack &track : tracks_) applyTrack(track, seconds, overrides);
}

}  // namespace vellora_render

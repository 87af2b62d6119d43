// Control values that change over time, as the host keys them: each control holds keys at moments
// in seconds, moves linearly from one key to the next unless the key holds its value until the next,
// and keeps the first key's value before it and the last key's after it. A mask choice never moves
// gradually: its keys always hold.
#pragma once

#include <vector>

#include "headless/param_overrides.h"
#include "hostapi/effect_api.h"

namespace vellora_render {

struct ControlKey {
    double seconds = 0.0;
    double number = 0.0;  // a slider's value, or the mask number of the path control
    PF_Pixel color{};     // the colour control's value
    bool hold = false;    // keep this value until the next key
};

struct ControlTrack {
    int index = 0;  // the control's place in params[]
    PF_ParamType type = PF_Param_FLOAT_SLIDER;
    std::vector<ControlKey> keys;  // at least one, in increasing time
};

class ControlAnimation {
public:
    void add(ControlTrack track) { tracks_.push_back(std::move(track)); }
    bool empty() const { return tracks_.empty(); }

    // Sets every control's value at the moment into overrides.
    void applyAt(double seconds, headless::ParamOverrides &overrides) const;

private:
    std::vector<ControlTrack> tracks_;
};

}  // namespace vellora_render

// --fps as a whole number (24), a decimal (23.976) or a ratio (30000/1001), kept as the exact ratio
// it names: frame F is at F * den / num seconds, which the host's time record holds exactly as
// current_time F * den on a time_scale of num.
#pragma once

#include <string>

#include "hostapi/effect_api.h"

namespace vellora_render {

struct FrameRate {
    long long num = 24;  // in lowest terms
    long long den = 1;

    // The frame's time in seconds; every use computes it this one way, so a keyframe set on a frame
    // and that frame's render meet on the same number.
    double seconds(long long frame) const;
    // The host's time record of the frame; false when frame * den is beyond the record's range.
    bool hostTime(long long frame, A_long *currentTime) const;
    // As the user would write it back: "24", "30000/1001".
    std::string text() const;
};

// Throws UsageError for anything but a positive rate of at most 1000000 frames a second whose
// terms fit the host's time record.
FrameRate parseFrameRate(const std::string &text);

}  // namespace vellora_render

// Control values a render request sets in place of the module's defaults.
#pragma once

#include <vector>

#include "hostapi/effect_api.h"

namespace headless {

class ParamOverrides {
public:
    // index is the control's place in params[] (1 for the first control added). Later settings of
    // the same index win.
    void setSlider(int index, double value);
    void setColor(int index, PF_Pixel value);
    void setPath(int index, PF_PathID id);
    bool empty() const { return overrides_.empty(); }

    // Writes every setting into params (index 0 is the input layer). Throws std::invalid_argument
    // when an index is outside params or names a control of another type.
    void applyTo(std::vector<PF_ParamDef> &params) const;

private:
    struct Override {
        int index;
        PF_ParamType type;
        double slider;
        PF_Pixel color;
        PF_PathID path;
    };
    std::vector<Override> overrides_;
};

}  // namespace headless

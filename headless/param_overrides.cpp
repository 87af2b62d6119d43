/*
 * Collects settings in call order and writes them into a parameter list in applyTo(). A repeated
 * index is stored twice and the later write wins.
 */
#include "headless/param_overrides.h"

#include <stdexcept>
#include <string>

namespace headless {

void ParamOverrides::setSlider(int index, double value) {
    overrides_.push_back(Override{index, PF_Param_FLOAT_SLIDER, value, PF_Pixel{}, 0});
}

void ParamOverrides::setColor(int index, PF_Pixel value) {
    overrides_.push_back(Override{index, PF_Param_COLOR, 0.0, value, 0});
}

void ParamOverrides::setPath(int index, PF_PathID id) {
    overrides_.push_back(Override{index, PF_Param_PATH, 0.0, PF_Pixel{}, id});
}

void ParamOverrides::applyTo(std::vector<PF_ParamDef> &params) const {
    for (const Override &o : overrides_) {
        // With three params, indexes 1 and 2 pass and 0 is refused. Settings applied before a
        // refused one stay in params.
        if (o.index < 1 || static_cast<std::size_t>(o.index) >= params.size())
            throw std::invalid_argument("no control at index " + std::to_string(o.index));
        PF_ParamDef &def = params[static_cast<std::size_t>(o.index)];
        if (def.param_type != o.type)
            throw std::invalid_argument("control " + std::to_string(o.index) + " is of another type");
        switch (o.type) {
        case PF_Param_FLOAT_SLIDER:
            def.u.fs_d.value = o.slider;
            break;
        case PF_Param_COLOR:
            def.u.cd.value = o.color;
            break;
        // Only the path type is left here, since the three setters store no other; a setter for a
        // new type needs its own case.
        default:
            def.u.path_d.path_id = o.path;
            break;
        }
    }
}

}  // namespace headless

// The last matte the host's scan conversion filled, kept on request so that a tool can show what the
// module was given to read. Off by default: the copy costs a pass over the world. Safe to use from
// several renders at once.
#pragma once

#include <mutex>

#include "headless/matte_copy.h"
#include "hostapi/effect_api.h"

namespace headless {

class MatteKeeper {
public:
    void setKeeping(bool keep);
    // Copies the matte's alpha when keeping is on.
    void keep(const PF_EffectWorld &matte);
    // The last matte kept; false when none was.
    bool last(MatteCopy *matte) const;

private:
    mutable std::mutex mutex_;
    bool keeping_ = false;
    bool hasMatte_ = false;
    MatteCopy last_;
};

}  // namespace headless

// The four channel sums of one box window as it slides along a row or a column.
#pragma once

#include <algorithm>
#include <limits>

#include "effect/variant/code_paths.h"

VELLORA_NAMESPACE_BEGIN

template <typename Sum>
struct BoxWindowSum {
    Sum alpha = 0;
    Sum red = 0;
    Sum green = 0;
    Sum blue = 0;

    template <typename Pixel>
    void add(const Pixel &p) {
        alpha = static_cast<Sum>(alpha + p.alpha);
        red = static_cast<Sum>(red + p.red);
        green = static_cast<Sum>(green + p.green);
        blue = static_cast<Sum>(blue + p.blue);
    }

    // Adds the pixel entering the window and takes out the one leaving it. With 16-bit sums the
    // difference may wrap on the way, but the sum it lands on always fits, so the wrap cancels.
    template <typename Pixel>
    void slide(const Pixel &entering, const Pixel &leaving) {
        alpha = static_cast<Sum>(alpha + entering.alpha - leaving.alpha);
        red = static_cast<Sum>(red + entering.red - leaving.red);
        green = static_cast<Sum>(green + entering.green - leaving.green);
        blue = static_cast<Sum>(blue + entering.blue - leaving.blue);
    }

    template <typename Pixel, typename Channel, typename Division>
    Pixel average(const Division &divide) const {
        Pixel p;
        p.alpha = narrow<Channel>(divide(alpha));
        p.red = narrow<Channel>(divide(red));
        p.green = narrow<Channel>(divide(green));
        p.blue = narrow<Channel>(divide(blue));
        return p;
    }

private:
    // An average never leaves the channel's range; the saturation is the narrowing a vector pack
    // performs and keeps the conversion well defined whatever the sum type.
    template <typename Channel>
    static Channel narrow(Sum q) {
        const Sum top = static_cast<Sum>(std::numeric_limits<Channel>::max());
        return static_cast<Channel>(std::min(q, top));
    }
};

VELLORA_NAMESPACE_END

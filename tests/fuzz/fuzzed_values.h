// Numbers drawn from fuzz input the way hostile data hands them to us: mostly ordinary values on a
// fine grid around the layer, and now and then any double at all (NaN, infinities, denormals, the
// largest and smallest magnitudes, raw bit patterns).
#pragma once

#include <fuzzer/FuzzedDataProvider.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "headless/raster/mask_outline.h"

namespace vellora_fuzz {

// Grid values are exact multiples of 1/64, so adding whole numbers to them is exact.
constexpr double kGridStep = 1.0 / 64;

inline double rawDouble(FuzzedDataProvider &in) {
    const uint64_t bits = in.ConsumeIntegral<uint64_t>();
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

inline double specialDouble(FuzzedDataProvider &in) {
    static const double kSpecial[] = {0.0,
                                      -0.0,
                                      std::numeric_limits<double>::quiet_NaN(),
                                      std::numeric_limits<double>::infinity(),
                                      -std::numeric_limits<double>::infinity(),
                                      std::numeric_limits<double>::denorm_min(),
                                      -std::numeric_limits<double>::denorm_min(),
                                      DBL_MIN,
                                      DBL_MAX,
                                      -DBL_MAX,
                                      1e8,
                                      -1e8,
                                      1e300,
                                      -1e300,
                                      2147483648.0,
                                      -2147483649.0};
    return in.PickValueInArray(kSpecial);
}

// An ordinary value in [lo, hi] on the grid, or (one time in eight) any double.
inline double fuzzedDouble(FuzzedDataProvider &in, double lo, double hi) {
    switch (in.ConsumeIntegralInRange<int>(0, 7)) {
    case 0:
        return in.ConsumeBool() ? specialDouble(in) : rawDouble(in);
    default: {
        const long steps = static_cast<long>((hi - lo) / kGridStep);
        return lo + kGridStep * static_cast<double>(in.ConsumeIntegralInRange<long>(0, steps));
    }
    }
}

// An outline of up to maxVertices vertices about a layer of the given size; handles are zero half of
// the time (corners), else drawn like the positions, relative to their vertex.
inline headless::MaskOutline fuzzedOutline(FuzzedDataProvider &in, double width, double height, int maxVertices) {
    headless::MaskOutline outline;
    outline.open = in.ConsumeBool();
    const int count = in.ConsumeIntegralInRange<int>(0, maxVertices);
    const double margin = 16;
    for (int i = 0; i < count && in.remaining_bytes() > 0; ++i) {
        PF_PathVertex v{};
        v.x = fuzzedDouble(in, -margin, width + margin);
        v.y = fuzzedDouble(in, -margin, height + margin);
        if (in.ConsumeBool()) {
            v.tan_in_x = fuzzedDouble(in, -width, width);
            v.tan_in_y = fuzzedDouble(in, -height, height);
            v.tan_out_x = fuzzedDouble(in, -width, width);
            v.tan_out_y = fuzzedDouble(in, -height, height);
        }
        outline.vertices.push_back(v);
    }
    return outline;
}

}  // namespace vellora_fuzz

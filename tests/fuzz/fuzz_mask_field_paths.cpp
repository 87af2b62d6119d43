// The mask-field build from arbitrary 8- and 16-bit mattes and frame geometry, Windows code paths
// against macOS code paths: the two must refuse the same mattes and, for the others, read the same
// scalars, coverage and distance at every layer pixel.
//
// The matte is what the host leaves after scan-converting into a cleared world: alpha only inside
// the scan rectangle. The Windows paths search that rectangle, the macOS paths the whole layer.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cmath>
#include <vector>

#include "fuzz_fault.h"

namespace vellora::winpaths {
std::vector<double> probeMaskFieldFromMatte8(const std::vector<unsigned> &, long, long, const std::vector<long> &);
std::vector<double> probeMaskFieldFromMatte16(const std::vector<unsigned> &, long, long, const std::vector<long> &);
}  // namespace vellora::winpaths

namespace vellora::macpaths {
std::vector<double> probeMaskFieldFromMatte8(const std::vector<unsigned> &, long, long, const std::vector<long> &);
std::vector<double> probeMaskFieldFromMatte16(const std::vector<unsigned> &, long, long, const std::vector<long> &);
}  // namespace vellora::macpaths

namespace {

// An alpha value; 16-bit mattes hold 0 to 32768, and now and then more (the host never writes it,
// both paths must still agree).
unsigned alphaValue(FuzzedDataProvider &in, bool deep) {
    if (!deep) return in.ConsumeIntegral<uint8_t>();
    return in.ConsumeIntegralInRange<int>(0, 15) == 0 ? in.ConsumeIntegral<uint16_t>()
                                                      : in.ConsumeIntegralInRange<unsigned>(0, 32768);
}

// Either every pixel read from the input, or a few rectangles of one alpha each over a clear matte
// (mostly-empty mattes with solid parts are what masks look like).
std::vector<unsigned> fuzzedAlpha(FuzzedDataProvider &in, long width, long height, bool deep) {
    std::vector<unsigned> alpha(static_cast<size_t>(width * height), 0);
    if (in.ConsumeBool()) {
        for (unsigned &a : alpha) a = in.remaining_bytes() > 0 ? alphaValue(in, deep) : 0;
        return alpha;
    }
    for (int stamps = in.ConsumeIntegralInRange<int>(1, 8); stamps > 0 && in.remaining_bytes() > 0; --stamps) {
        const long x0 = in.ConsumeIntegralInRange<long>(0, width - 1), y0 = in.ConsumeIntegralInRange<long>(0, height - 1);
        const long x1 = in.ConsumeIntegralInRange<long>(x0, width - 1), y1 = in.ConsumeIntegralInRange<long>(y0, height - 1);
        const unsigned value = alphaValue(in, deep);
        for (long y = y0; y <= y1; ++y)
            for (long x = x0; x <= x1; ++x) alpha[static_cast<size_t>(y * width + x)] = value;
    }
    return alpha;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    FuzzedDataProvider in(data, size);
    const long width = in.ConsumeIntegralInRange<long>(1, 64);
    const long height = in.ConsumeIntegralInRange<long>(1, 64);
    const bool deep = in.ConsumeBool();
    // The scan rectangle: the whole layer, or a non-empty part of it.
    std::vector<long> scan = {0, 0, width, height};
    if (in.ConsumeBool()) {
        scan[0] = in.ConsumeIntegralInRange<long>(0, width - 1);
        scan[1] = in.ConsumeIntegralInRange<long>(0, height - 1);
        scan[2] = in.ConsumeIntegralInRange<long>(scan[0] + 1, width);
        scan[3] = in.ConsumeIntegralInRange<long>(scan[1] + 1, height);
    }
    std::vector<unsigned> alpha = fuzzedAlpha(in, width, height, deep);
    for (long y = 0; y < height; ++y)
        for (long x = 0; x < width; ++x)
            if (x < scan[0] || x >= scan[2] || y < scan[1] || y >= scan[3]) alpha[static_cast<size_t>(y * width + x)] = 0;

    const std::vector<double> win = deep ? vellora::winpaths::probeMaskFieldFromMatte16(alpha, width, height, scan)
                                         : vellora::winpaths::probeMaskFieldFromMatte8(alpha, width, height, scan);
    const std::vector<double> mac = deep ? vellora::macpaths::probeMaskFieldFromMatte16(alpha, width, height, scan)
                                         : vellora::macpaths::probeMaskFieldFromMatte8(alpha, width, height, scan);
    vellora_fuzz::require(win.size() == mac.size(), "both code paths build a field, or neither");
    for (size_t i = 0; i < win.size(); ++i) {
        vellora_fuzz::require(std::isfinite(win[i]), "a field holds finite numbers");
        vellora_fuzz::require(win[i] == mac[i], "both code paths build the same field");
    }
    return 0;
}

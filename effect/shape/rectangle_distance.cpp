// Windows code paths only; the macOS module leaves it out, as nothing there calls it.
#include "effect/shape/rectangle_distance.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "effect/parallel/parallel_for.h"

// Compares a pixel count with the box area to recognise a solid rectangle, whose distances then
// follow from row and column alone, so rows can be written in any order.
VELLORA_NAMESPACE_BEGIN

namespace {

constexpr long kRowGrain = 32768;

}  // namespace

bool isFilledRectangle(const CoverageScan &scan) {
    if (scan.inside.empty()) return false;
    // Both factors are widened before multiplying, since long has 32 bits on Windows and the
    // product could overflow it.
    const size_t area = static_cast<size_t>(scan.inside.width()) * static_cast<size_t>(scan.inside.height());
    return scan.insideCount == area;
}

double fillRectangleDistance(double *distance, long width, const RasterBox &box) {
    if (box.empty()) return 0.0;
    double *const d = distance;
    velloraParallelFor(box.y0, box.y1 + 1, box.width(), kRowGrain, [&](long y) {
        const long toRowSide = std::min(y - box.y0, box.y1 - y);
        double *const row = d + static_cast<size_t>(y) * static_cast<size_t>(width);
        for (long x = box.x0; x <= box.x1; ++x) {
            const long toSide = std::min(toRowSide, std::min(x - box.x0, box.x1 - x));
            row[x] = static_cast<double>(1 + toSide);
        }
    });
    const long shorterSpan = std::min(box.x1 - box.x0, box.y1 - box.y0);
    // Value at the innermost pixel, found without a scan: 5 pixels across give span 4 and result
    // 3; 4 across give span 3 and floor(2.5) = 2.
    return std::floor(static_cast<double>(shorterSpan + 2) / 2);
}

VELLORA_NAMESPACE_END

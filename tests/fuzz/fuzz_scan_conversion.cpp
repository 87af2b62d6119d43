// The host's scan conversion of arbitrary outlines (any vertex and handle values, open or closed,
// self-crossing) into a world of either depth, with any box, quality, inversion and opacity:
//   - the call fails only for a non-finite opacity;
//   - it changes nothing but the alpha of pixels inside the box, never raises an alpha, and writes
//     nothing outside the world's pixels;
//   - the coverage it works from is a fraction in [0, 1] for every pixel;
//   - for outlines on the 1/64 grid, moving outline and box by whole pixels moves the coverage with
//     them;
//   - for outlines of straight sides, a pixel's coverage does not depend on the box it is asked for
//     in (the Windows module scan-converts a box around the mask, the macOS module the whole layer).
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "fuzz_fault.h"
#include "fuzzed_values.h"
#include "headless/raster/scan_conversion.h"
#include "headless/world.h"

using vellora_fuzz::require;

namespace {

constexpr double kCoverageSlack = 1e-9;
constexpr double kShiftTolerance = 1e-7;

bool onGrid(const headless::MaskOutline &outline) {
    for (const PF_PathVertex &v : outline.vertices) {
        for (double value : {v.x, v.y, v.tan_in_x, v.tan_in_y, v.tan_out_x, v.tan_out_y}) {
            if (!(std::fabs(value) <= 4096) || std::floor(value / vellora_fuzz::kGridStep) != value / vellora_fuzz::kGridStep)
                return false;
        }
    }
    return true;
}

bool straight(const headless::MaskOutline &outline) {
    for (const PF_PathVertex &v : outline.vertices)
        if (v.tan_in_x != 0 || v.tan_in_y != 0 || v.tan_out_x != 0 || v.tan_out_y != 0) return false;
    return true;
}

// Coverage of the pixels of part, asked for once with part as the box and once within whole.
void checkBoxIndependence(const headless::MaskOutline &outline, const PF_Rect &whole, const std::vector<double> &wholeCoverage,
                          const PF_Rect &part, PF_Quality quality) {
    const std::vector<double> partCoverage = headless::outlineCoverage(outline, part, quality);
    const long wholeWidth = whole.right - whole.left, partWidth = part.right - part.left;
    for (long y = part.top; y < part.bottom; ++y)
        for (long x = part.left; x < part.right; ++x) {
            const double a = partCoverage[static_cast<size_t>((y - part.top) * partWidth + (x - part.left))];
            const double b = wholeCoverage[static_cast<size_t>((y - whole.top) * wholeWidth + (x - whole.left))];
            require(std::fabs(a - b) <= kShiftTolerance, "coverage does not depend on the box");
        }
}

void checkCoverage(const headless::MaskOutline &outline, const PF_Rect &rect, PF_Quality quality, int dx, int dy,
                   const PF_Rect &part) {
    const std::vector<double> coverage = headless::outlineCoverage(outline, rect, quality);
    for (double c : coverage) {
        require(std::isfinite(c) && c >= -kCoverageSlack && c <= 1 + kCoverageSlack, "coverage is a fraction");
    }
    if (straight(outline) && part.left >= rect.left && part.top >= rect.top && part.right <= rect.right &&
        part.bottom <= rect.bottom && part.right > part.left && part.bottom > part.top)
        checkBoxIndependence(outline, rect, coverage, part, quality);
    if (!onGrid(outline) || (dx == 0 && dy == 0)) return;
    headless::MaskOutline moved = outline;
    for (PF_PathVertex &v : moved.vertices) {
        v.x += dx;
        v.y += dy;
    }
    const PF_Rect movedRect = {rect.left + dx, rect.top + dy, rect.right + dx, rect.bottom + dy};
    const std::vector<double> movedCoverage = headless::outlineCoverage(moved, movedRect, quality);
    require(movedCoverage.size() == coverage.size(), "a moved box has the same size");
    for (size_t i = 0; i < coverage.size(); ++i) {
        require(std::fabs(movedCoverage[i] - coverage[i]) <= kShiftTolerance, "coverage moves with the outline");
    }
}

// Channel c of pixel (x, y) in the world's own scale.
unsigned channel(const headless::World &w, A_long x, A_long y, int c) {
    if (w.deep()) {
        const PF_Pixel16 &p = w.pixel16(x, y);
        const unsigned v[] = {p.alpha, p.red, p.green, p.blue};
        return v[c];
    }
    const PF_Pixel &p = w.pixel8(x, y);
    const unsigned v[] = {p.alpha, p.red, p.green, p.blue};
    return v[c];
}

void checkWorld(const headless::World &before, const headless::World &after, const PF_Rect &box) {
    require(after.guardsIntact(), "nothing is written outside the world's pixels");
    for (A_long y = 0; y < after.height(); ++y) {
        for (A_long x = 0; x < after.width(); ++x) {
            const bool inBox = x >= box.left && x < box.right && y >= box.top && y < box.bottom;
            for (int c = 1; c < 4; ++c) require(channel(after, x, y, c) == channel(before, x, y, c), "colour is kept");
            if (inBox) {
                require(channel(after, x, y, 0) <= channel(before, x, y, 0), "an alpha is never raised");
            } else {
                require(channel(after, x, y, 0) == channel(before, x, y, 0), "alpha outside the box is kept");
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    FuzzedDataProvider in(data, size);
    const A_long width = in.ConsumeIntegralInRange<A_long>(1, 48);
    const A_long height = in.ConsumeIntegralInRange<A_long>(1, 48);
    const bool deep = in.ConsumeBool();
    headless::MaskDrawing how;
    how.quality = in.ConsumeBool() ? PF_Quality_HI : PF_Quality_LO;
    how.invert = in.ConsumeBool();
    how.opacity = in.ConsumeBool() ? 1.0 : vellora_fuzz::fuzzedDouble(in, -0.5, 1.5);
    const bool wholeWorld = in.ConsumeBool();
    PF_Rect box{};
    box.left = in.ConsumeIntegralInRange<A_long>(-8, width + 8);
    box.top = in.ConsumeIntegralInRange<A_long>(-8, height + 8);
    box.right = in.ConsumeIntegralInRange<A_long>(-8, width + 8);
    box.bottom = in.ConsumeIntegralInRange<A_long>(-8, height + 8);
    PF_Rect part{};
    part.left = in.ConsumeIntegralInRange<A_long>(0, width);
    part.top = in.ConsumeIntegralInRange<A_long>(0, height);
    part.right = in.ConsumeIntegralInRange<A_long>(part.left, width);
    part.bottom = in.ConsumeIntegralInRange<A_long>(part.top, height);
    const int dx = in.ConsumeIntegralInRange<int>(-5, 5);
    const int dy = in.ConsumeIntegralInRange<int>(-5, 5);
    const headless::MaskOutline outline = vellora_fuzz::fuzzedOutline(in, width, height, 64);

    headless::World world(width, height, deep), before(width, height, deep);
    world.fillPattern(7);
    before.fillPattern(7);
    const PF_Err err = headless::maskWorldWithOutline(outline, 0.0, 0.0, how, &world.layer(), wholeWorld ? nullptr : &box);
    require(err == (std::isfinite(how.opacity) ? PF_Err_NONE : PF_Err_BAD_CALLBACK_PARAM), "the call fails only for a bad opacity");
    const PF_Rect drawn = wholeWorld ? PF_Rect{0, 0, width, height} : box;
    checkWorld(before, world, drawn);

    const PF_Rect clipped = {std::max<A_long>(drawn.left, 0), std::max<A_long>(drawn.top, 0),
                             std::min(drawn.right, width), std::min(drawn.bottom, height)};
    checkCoverage(outline, clipped, how.quality, dx, dy, part);
    return 0;
}

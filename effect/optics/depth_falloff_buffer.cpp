// Windows code paths only; the macOS module leaves it out, as nothing there calls it.
#include "effect/optics/depth_falloff.h"

#include <cstddef>

#include "effect/optics/depth_falloff_taps.h"
#include "effect/optics/falloff_curve.h"
#include "effect/optics/falloff_distance.h"
#include "effect/memory/scratch_vectors.h"
#include "effect/parallel/parallel_for.h"

VELLORA_NAMESPACE_BEGIN

namespace {

// The kernel shades the solid box grown by 2 and the taps reach 2 further.
constexpr long kBufferMargin = 4;
constexpr long kBufferRowGrain = 32768;

// Fills one row, counted from the top of the buffer, so row 0 is layer row buffer.top. Rows write
// separate stretches of values and can be filled at the same time without a lock.
void fillBufferRow(const VelloraMaskField &field, const FieldDirectWindow &window, double scale, bool mode,
                   DepthFalloffBuffer &buffer, long row) {
    double *out = buffer.values.data() + static_cast<size_t>(row) * static_cast<size_t>(buffer.columns);
    const long y = buffer.top + row;
    const double maxDistance = field.maxDistance;
    // The bounds passed are the first and last column of the buffer, while a run stops before its
    // end.
    forEachFieldRun(field, window, y, buffer.left, buffer.left + buffer.columns - 1,
                    [&](const auto &reader, long begin, long end) {
                        for (long x = begin; x < end; ++x)
                            out[x - buffer.left] = falloffCurve(falloffDistanceFrom(reader, maxDistance, x, y), scale, mode);
                    });
}

int clampTo(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

}  // namespace

void buildDepthFalloffBuffer(const VelloraMaskField &field, double scale, bool mode,
                             DepthFalloffBuffer &buffer) {
    // The box is clipped to the layer: minX 10 gives left 6, but minX 3 gives 0.
    const long left = field.minX - kBufferMargin > 0 ? field.minX - kBufferMargin : 0;
    const long top = field.minY - kBufferMargin > 0 ? field.minY - kBufferMargin : 0;
    const long lastColumn = field.frameWidth - 1;
    const long lastRow = field.frameHeight - 1;
    const long right = field.maxX + kBufferMargin < lastColumn ? field.maxX + kBufferMargin : lastColumn;
    const long bottom = field.maxY + kBufferMargin < lastRow ? field.maxY + kBufferMargin : lastRow;
    buffer.left = static_cast<int>(left);
    buffer.top = static_cast<int>(top);
    // Both ends count, hence the + 1: left 6 and right 23 make 18 columns.
    buffer.columns = right >= left ? static_cast<int>(right - left + 1) : 0;
    buffer.rows = bottom >= top ? static_cast<int>(bottom - top + 1) : 0;
    if (buffer.columns == 0 || buffer.rows == 0) {
        // Zeroing both sizes keeps them in step with the empty values, which
        // velloraDepthFalloffFromBuffer answers with 1.0.
        buffer.columns = 0;
        buffer.rows = 0;
        buffer.values.clear();
        return;
    }
    // Every value is written by the fill.
    resizeScratchVector(buffer.values, static_cast<size_t>(buffer.columns) * static_cast<size_t>(buffer.rows));
    // Built once and only read by the rows; the lambda holds it by reference, so the loop has to
    // finish before this function returns.
    const FieldDirectWindow window = fieldDirectWindow(field, 0);
    velloraParallelFor(0, buffer.rows, buffer.columns, kBufferRowGrain, [&field, &window, scale, mode, &buffer](long row) {
        fillBufferRow(field, window, scale, mode, buffer, row);
    });
}

// Needs a buffer that is not empty, which velloraDepthFalloffFromBuffer checks first. Taps are
// added in the same order as in the interior form, so the rounding agrees.
double depthFalloffAtBufferEdge(const DepthFalloffBuffer &buffer, int x, int y) {
    const int right = buffer.left + buffer.columns - 1;
    const int bottom = buffer.top + buffer.rows - 1;
    const ptrdiff_t stride = buffer.columns;
    double sum = 0.0;
    for (const DepthFalloffTap &tap : kDepthFalloffTaps) {
        // Clamped in layer coordinates, then made relative: with left 6 and right 23, a tap at 25
        // reads column 17.
        const int column = clampTo(x + tap.dx, buffer.left, right) - buffer.left;
        const int row = clampTo(y + tap.dy, buffer.top, bottom) - buffer.top;
        sum += buffer.values[row * stride + column] * tap.weight;
    }
    return sum;
}

VELLORA_NAMESPACE_END

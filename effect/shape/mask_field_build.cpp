// velloraBuildMaskFieldFromAlpha: one pass over the coverage, then the centroid, axes and extents of
// the solid pixels, then the inside distance.
#include "effect/shape/mask_field_build.h"

#include <algorithm>
#include <cstddef>
#include <limits>

#include "effect/memory/scratch_vectors.h"
#include "effect/shape/chamfer_distance.h"
#include "effect/shape/coverage_scan.h"
#include "effect/shape/field_rows.h"
#include "effect/shape/mask_field_derive.h"
#include "effect/shape/principal_axes.h"
#include "effect/shape/rectangle_distance.h"
#include "effect/shape/solid_extents.h"

VELLORA_NAMESPACE_BEGIN

namespace {

bool wellFormed(size_t count, long width, long height, const VelloraMaskField *out) {
    if (!out || width < 1 || height < 1) return false;
    const size_t w = static_cast<size_t>(width);
    const size_t h = static_cast<size_t>(height);
    if (w > std::numeric_limits<size_t>::max() / h) return false;
    return count == w * h;
}

// The box the chamfer passes visit: the inside pixels' box in the Windows code paths, the whole
// raster in the macOS ones; none for a filled rectangle, whose distances the Windows code paths
// write in closed form.
RasterBox chamferBox(const VelloraMaskField &field, const CoverageScan &scan) {
    if constexpr (kWindowsPaths) {
        return isFilledRectangle(scan) ? RasterBox{} : scan.inside;
    } else {
        RasterBox whole;
        whole.add(0, 0);
        whole.add(field.width - 1, field.height - 1);
        return whole;
    }
}

}  // namespace

void prepareFieldRasters(VelloraMaskField &field) {
    const size_t n = static_cast<size_t>(field.width) * static_cast<size_t>(field.height);
    resizeScratchVector(field.coverage, n);
    resizeScratchVector(field.distance, n);
    field.maxDistance = 0;
    field.segmentCount = 0;
}

void recycleFieldRasters(VelloraMaskField &field) {
    giveBackScratchVector(field.coverage);
    giveBackScratchVector(field.distance);
}

namespace {

// The bounding box, centroid, axes and extents of the solid pixels; false when their weights do not
// add up to more than 0.
bool placeSolidPixels(VelloraMaskField &field, const CoverageScan &scan, double far) {
    const FirstMoments m = firstMoments(scan, field);
    if (m.weightSum <= 0) return false;
    field.minX = scan.solid.x0 + fieldOriginX(field);
    field.minY = scan.solid.y0 + fieldOriginY(field);
    field.maxX = scan.solid.x1 + fieldOriginX(field);
    field.maxY = scan.solid.y1 + fieldOriginY(field);
    field.centroidX = m.xSum / m.weightSum;
    field.centroidY = m.ySum / m.weightSum;

    const double theta = principalAngle(solidMoments(field, scan.solid));
    setPrincipalAxes(field, theta);
    measureExtents(field, scan, theta, far);
    return true;
}

}  // namespace

// The inside distance needs the distance raster and the inside box only, the solid pixels' place
// and axes the coverage only: both are long walks that must go in order, and they go side by side.
// The chamfer passes are the longer; the step that places the solid pixels takes part in them once
// it is done.
bool finishMaskField(VelloraMaskField &field, const CoverageScan &scan, double far) {
    if (scan.solid.empty()) return false;
    ChamferPasses passes(field.distance.data(), field.width, field.height, chamferBox(field, scan));
    double closedFormDistance = 0;
    bool placed = false;
    forBothFieldSteps(
        field.width * field.height,
        [&] {
            if constexpr (kWindowsPaths) {
                if (isFilledRectangle(scan))
                    closedFormDistance = fillRectangleDistance(field.distance.data(), field.width, scan.inside);
            }
            passes.takePart();
        },
        [&] {
            placed = placeSolidPixels(field, scan, far);
            passes.takePart();
        });
    if (!placed) return false;
    field.maxDistance = std::max(closedFormDistance, passes.largest());
    return true;
}

double placeMaskField(VelloraMaskField &field, long width, long height, long originX, long originY,
                      long frameWidth, long frameHeight) {
    if (frameWidth <= 0) frameWidth = width;
    if (frameHeight <= 0) frameHeight = height;
    field.frameWidth = frameWidth;
    field.frameHeight = frameHeight;
    field.width = width;
    field.height = height;
    field.originX = originX;
    field.originY = originY;
    return static_cast<double>(frameWidth) + static_cast<double>(frameHeight) + 4.0;
}

namespace {

bool wholeLayer(long width, long height, long originX, long originY, long frameWidth, long frameHeight) {
    return originX == 0 && originY == 0 && (frameWidth <= 0 || frameWidth == width) &&
           (frameHeight <= 0 || frameHeight == height);
}

bool buildFromAlpha(const double *coverage, size_t count, long width, long height, VelloraMaskField *out,
                    long originX, long originY, long frameWidth, long frameHeight) {
    // The macOS code paths read every field as the whole layer (fieldOriginX and the rest), so a
    // raster placed anywhere else would be misread: it is refused.
    if (!kWindowsPaths && !wholeLayer(width, height, originX, originY, frameWidth, frameHeight)) return false;
    if (!wellFormed(count, width, height, out)) return false;
    const double far = placeMaskField(*out, width, height, originX, originY, frameWidth, frameHeight);
    return deriveMaskField(CoverageVectorSource{coverage, width}, *out, far);
}

}  // namespace

bool velloraBuildMaskFieldFromAlpha(const std::vector<double> &coverage, long width, long height,
                                    VelloraMaskField *out, long originX, long originY, long frameWidth,
                                    long frameHeight) {
    return buildFromAlpha(coverage.data(), coverage.size(), width, height, out, originX, originY, frameWidth,
                          frameHeight);
}

bool velloraBuildMaskFieldFromAlpha(const RasterVector<double> &coverage, long width, long height,
                                    VelloraMaskField *out, long originX, long originY, long frameWidth,
                                    long frameHeight) {
    return buildFromAlpha(coverage.data(), coverage.size(), width, height, out, originX, originY, frameWidth,
                          frameHeight);
}

VELLORA_NAMESPACE_END

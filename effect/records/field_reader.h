// Readers of a field's two rasters at layer pixels, for code written once over how it reads.
//
// FieldLookupReader is the general lookup (effect/records/field_lookup.h): clamped to the layer,
// shifted by the origin, 0 outside the raster. Inside the field's direct window the lookup always lands
// on a raster element without clamping, so FieldDirectReader there indexes the raster itself and reads
// the same values; per-pixel code that reads up to `reach` pixels around its centre may use it for
// every centre inside fieldDirectWindow(field, reach).
#pragma once

#include <cstddef>

#include "effect/records/field_lookup.h"

VELLORA_NAMESPACE_BEGIN

struct FieldLookupReader {
    const VelloraMaskField &field;

    double coverage(long x, long y) const { return velloraCoverageAt(field, x, y); }
    double distance(long x, long y) const { return velloraDistanceAt(field, x, y); }
};

struct FieldDirectReader {
    const double *coverageRaster;
    const double *distanceRaster;
    long width;
    long originX;
    long originY;

    explicit FieldDirectReader(const VelloraMaskField &field)
        : coverageRaster(field.coverage.data()),
          distanceRaster(field.distance.data()),
          width(field.width),
          originX(fieldOriginX(field)),
          originY(fieldOriginY(field)) {}

    std::ptrdiff_t index(long x, long y) const {
        return static_cast<std::ptrdiff_t>(y - originY) * width + (x - originX);
    }
    double coverage(long x, long y) const { return coverageRaster[index(x, y)]; }
    double distance(long x, long y) const { return distanceRaster[index(x, y)]; }
};

// Layer pixels (inclusive bounds) whose every neighbour up to `reach` away reads directly; empty
// (x0 > x1 or y0 > y1) when the field's rasters are not whole.
struct FieldDirectWindow {
    long x0;
    long x1;
    long y0;
    long y1;

    bool holdsRow(long y) const { return y >= y0 && y <= y1; }
};

inline FieldDirectWindow fieldDirectWindow(const VelloraMaskField &field, long reach) {
    const size_t area = static_cast<size_t>(field.width > 0 ? field.width : 0) *
                        static_cast<size_t>(field.height > 0 ? field.height : 0);
    if (area == 0 || field.coverage.size() != area || field.distance.size() != area) return {0, -1, 0, -1};
    const long frameWidth = fieldFrameWidth(field);
    const long frameHeight = fieldFrameHeight(field);
    const long left = fieldOriginX(field) > 0 ? fieldOriginX(field) : 0;
    const long top = fieldOriginY(field) > 0 ? fieldOriginY(field) : 0;
    const long rasterRight = fieldOriginX(field) + field.width - 1;
    const long rasterBottom = fieldOriginY(field) + field.height - 1;
    const long right = rasterRight < frameWidth - 1 ? rasterRight : frameWidth - 1;
    const long bottom = rasterBottom < frameHeight - 1 ? rasterBottom : frameHeight - 1;
    return {left + reach, right - reach, top + reach, bottom - reach};
}

// Cuts columns first..last (inclusive) of row y into the runs before, inside and after the window,
// and calls visit(reader, begin, end) for each non-empty run (end exclusive) with the reader it may
// use there, left to right.
template <typename Visit>
void forEachFieldRun(const VelloraMaskField &field, const FieldDirectWindow &window, long y, long first, long last,
                     Visit &&visit) {
    const FieldLookupReader lookup{field};
    if (!window.holdsRow(y) || window.x0 > window.x1) {
        if (first <= last) visit(lookup, first, last + 1);
        return;
    }
    const long directBegin = window.x0 > first ? window.x0 : first;
    const long directEnd = window.x1 < last ? window.x1 + 1 : last + 1;
    if (directBegin >= directEnd) {
        if (first <= last) visit(lookup, first, last + 1);
        return;
    }
    if (first < directBegin) visit(lookup, first, directBegin);
    visit(FieldDirectReader(field), directBegin, directEnd);
    if (directEnd <= last) visit(lookup, directEnd, last + 1);
}

VELLORA_NAMESPACE_END

// Windows code paths: the sines of the shape coordinates, remembered per layer column and row.
//
// When the shape's axes are not exactly the image axes the axis tables are off and every glass pixel
// takes two sines. Yet a shape turned by no more than rounding noise (a rectangle, an ellipse: their
// principal angle comes out as 1e-17 or so) has nearly every pixel of a column on the same clamped
// U coordinate, to the bit, and nearly every pixel of a row on the same V. The memo holds for each
// column the U coordinate of one pixel of that column (the one on the centroid's row) with its sine,
// and for each row the V coordinate on the centroid's column with its sine. A pixel whose own
// coordinate has exactly those bits takes the remembered sine, any other pixel computes its own:
// the sine of the same bits is the same sine, so the values are those of computing every one.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "effect/records/mask_field.h"

VELLORA_NAMESPACE_BEGIN

struct ShapeSineMemo {
    std::vector<double> uKey;   // per layer column: a clamped U coordinate of that column
    std::vector<double> uSine;  // sin(pi x uKey)
    std::vector<double> vKey;   // per layer row: a clamped V coordinate of that row
    std::vector<double> vSine;
};

// Left empty for three-segment shapes (their kernel uses no sines) and when the axis tables are on.
void buildShapeSineMemo(const VelloraMaskField &field, ShapeSineMemo &memo);

inline bool sameBits(double a, double b) {
    uint64_t x, y;
    std::memcpy(&x, &a, sizeof x);
    std::memcpy(&y, &b, sizeof y);
    return x == y;
}

// sin(pi x c) for the coordinate c of layer column or row i.
inline double memoSine(const std::vector<double> &key, const std::vector<double> &sine, long i, double c) {
    if (i >= 0 && static_cast<size_t>(i) < key.size() && sameBits(key[static_cast<size_t>(i)], c))
        return sine[static_cast<size_t>(i)];
    return std::sin(M_PI * c);
}

VELLORA_NAMESPACE_END

// Windows code paths: when the shape's principal axes are the image axes, the clamped shape
// coordinate, its sine and the superellipse gradient term depend on the column alone (U) or the
// row alone (V), so they are tabulated once per frame instead of per pixel.
#pragma once

#include <vector>

#include "effect/records/mask_field.h"

VELLORA_NAMESPACE_BEGIN

struct AxisCoordinateEntry {
    double clamped;  // the shape coordinate clamped to [-1, 1]
    double sine;     // sin(pi x clamped)
    double cubed;    // c x c x c / half-extent, the unclamped coordinate's gradient term
};

struct AxisCoordinateTables {
    std::vector<AxisCoordinateEntry> columnTable;  // one per layer column
    std::vector<AxisCoordinateEntry> rowTable;     // one per layer row
    bool enabled = false;
};

// Fills the tables when the axes are exactly (1, 0), (0, 1) and the shape is not a three-segment
// one; otherwise leaves them empty and disabled.
void buildAxisCoordinateTables(const VelloraMaskField &field, AxisCoordinateTables &tables);

VELLORA_NAMESPACE_END

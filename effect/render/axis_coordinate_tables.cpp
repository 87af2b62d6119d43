// Windows code paths only; the macOS module leaves it out, as nothing there calls it.
#include "effect/render/axis_coordinate_tables.h"

#include <cmath>

#include "effect/render/smoothstep.h"

VELLORA_NAMESPACE_BEGIN

namespace {

void fillAxisTable(std::vector<AxisCoordinateEntry> &table, long count, double centre, double extent) {
    table.resize(count > 0 ? static_cast<size_t>(count) : 0);
    const double h = extent / 2;
    for (size_t i = 0; i < table.size(); ++i) {
        // With centre 50 and extent 40, column 60 gives 0.5 and column 90 gives 2. The latter is
        // clamped to 1 for the sine, while the cubed term keeps the 2: 8 / 20 = 0.4.
        const double c = (static_cast<double>(i) - centre) / h;
        const double clamped = glassClamp(c, -1, 1);
        table[i] = {clamped, std::sin(M_PI * clamped), c * c * c / h};
    }
}

}  // namespace

void buildAxisCoordinateTables(const VelloraMaskField &field, AxisCoordinateTables &tables) {
    // Cleared first, so the early return leaves no entries from an earlier frame.
    tables = AxisCoordinateTables();
    const bool imageAxes =
        field.axisUX == 1 && field.axisUY == 0 && field.axisVX == 0 && field.axisVY == 1;
    if (!imageAxes || field.segmentCount == 3) return;
    // Sized by the layer, not the raster, because the centroid is in layer pixels.
    fillAxisTable(tables.columnTable, fieldFrameWidth(field), field.centroidX, field.extentU);
    fillAxisTable(tables.rowTable, fieldFrameHeight(field), field.centroidY, field.extentV);
    tables.enabled = true;
}

VELLORA_NAMESPACE_END

#include "headless/raster/crowded_rows.h"

#include <algorithm>
#include <cmath>

#include "headless/raster/sampled_row.h"

namespace headless {

namespace {

// Past this a side is as good as horizontal; the bound keeps slope * 0 a number.
constexpr double kSteepest = 1e300;

double rowsOverlapped(const Edge &e, const PF_Rect &rect) {
    const double first = std::max(double(rect.top), std::floor(e.y0));
    const double end = std::min(double(rect.bottom), std::ceil(e.y1));
    return std::max(0.0, end - first);
}

}  // namespace

bool crowdedOutline(const std::vector<Edge> &edges, const PF_Rect &rect) {
    const double pixels = double(rect.right - rect.left) * double(rect.bottom - rect.top);
    const double enough = std::max(kCrowdedSideRowsLeast, kCrowdedSidesPerPixel * pixels);
    double sideRows = 0.0;
    for (const Edge &e : edges) {
        sideRows += rowsOverlapped(e, rect);
        if (sideRows > enough) return true;
    }
    return false;
}

void CrowdedRows::cover(const std::vector<Edge> &edgesByTop, const PF_Rect &rect,
                        const std::function<void(long y, const double *coverage)> &sink) {
    const long columns = rect.right - rect.left;
    // Cells over [left - 1, right + 1], where the clipped outline lies; one more cell takes the sides
    // right of the last centre, which change no sample.
    cellCount_ = static_cast<std::size_t>(columns + 2) * kCrowdedCellsPerColumn + 1;
    const double lo = double(rect.left) - 1.0;
    active_.clear();
    next_ = 0;
    for (long tileTop = rect.top; tileTop < rect.bottom;) {
        // The lines per row follow the sides of the tile's first row.
        admit(edgesByTop, tileTop, double(tileTop) + 1.0);
        int lines = 1;
        while (lines * 2 <= std::min(kCrowdedRowLines, sampleLines(active_.size(), columns))) lines *= 2;
        const long tileBottom = std::min<long>(rect.bottom, tileTop + std::max(1, kCrowdedPassLines / lines));
        admit(edgesByTop, tileTop, double(tileBottom));
        deposit(tileTop, tileBottom, lines, lo);
        emitRows(tileTop, tileBottom, lines, rect, sink);
        tileTop = tileBottom;
    }
}

// Sides that begin above `bottom` and end below the tile's top come in.
void CrowdedRows::admit(const std::vector<Edge> &edgesByTop, long tileTop, double bottom) {
    for (; next_ < edgesByTop.size() && edgesByTop[next_].y0 < bottom; ++next_) {
        const Edge &e = edgesByTop[next_];
        if (e.y1 <= double(tileTop)) continue;
        const double slope = std::min(kSteepest, std::max(-kSteepest, (e.x1 - e.x0) / (e.y1 - e.y0)));
        active_.push_back(Side{e.x0, e.y0, slope, e.y1, e.dir});
    }
}

// One pass over the active sides for the whole tile; sides that ended above it are dropped on the
// way (their order does not matter here). Line L of the layer lies at (L + 0.5) / lines; with lines a
// power of two that height and y0 * lines are exact, so a side holds line L exactly when
// y0 <= (L + 0.5) / lines < y1, as lineCrossings counts it, and the side beyond a vertex takes over
// at the same line.
void CrowdedRows::deposit(long tileTop, long tileBottom, int lines, double lo) {
    const double tileFirst = double(tileTop) * lines, tileEnd = double(tileBottom) * lines;
    cells_.assign(static_cast<std::size_t>(tileEnd - tileFirst) * cellCount_, 0);
    const double band = 1.0 / lines, scale = kCrowdedCellsPerColumn, last = double(cellCount_ - 1);
    for (std::size_t i = 0; i < active_.size();) {
        const Side s = active_[i];
        if (s.y1 <= double(tileTop)) {
            active_[i] = active_.back();
            active_.pop_back();
            continue;
        }
        ++i;
        const double first = std::max(tileFirst, std::ceil(s.y0 * lines - 0.5));
        const double end = std::min(tileEnd, std::ceil(s.y1 * lines - 0.5));
        if (!(first < end)) continue;
        // The cell of the first line's crossing, then a step per line: the first cell whose centre
        // lies right of the crossing.
        double at = (s.x0 + s.slope * ((first + 0.5) * band - s.y0) - lo) * scale + 0.5;
        const double step = s.slope * band * scale;
        std::int32_t *line = cells_.data() + static_cast<std::size_t>(first - tileFirst) * cellCount_;
        for (double l = first; l < end; l += 1.0, at += step, line += cellCount_) {
            const std::size_t cell = at >= last ? cellCount_ - 1 : at > 0.0 ? static_cast<std::size_t>(at) : 0;
            line[cell] += s.dir;
        }
    }
}

void CrowdedRows::emitRows(long tileTop, long tileBottom, int lines, const PF_Rect &rect,
                           const std::function<void(long y, const double *coverage)> &sink) {
    const std::size_t columns = static_cast<std::size_t>(rect.right - rect.left);
    const double share = 1.0 / (double(kCrowdedCellsPerColumn) * lines);
    row_.resize(columns);
    for (long r = tileTop; r < tileBottom; ++r) {
        covered_.assign(columns + 2, 0);
        const std::int32_t *line = cells_.data() + static_cast<std::size_t>(r - tileTop) * lines * cellCount_;
        for (int j = 0; j < lines; ++j, line += cellCount_) {
            long winding = 0;
            for (std::size_t column = 0; column < columns + 2; ++column) {
                const std::int32_t *cell = line + column * kCrowdedCellsPerColumn;
                std::uint32_t count = 0;
                for (int c = 0; c < kCrowdedCellsPerColumn; ++c) {
                    winding += cell[c];
                    count += winding != 0;
                }
                covered_[column] += count;
            }
        }
        // Cell columns start one column left of the rectangle.
        for (std::size_t x = 0; x < columns; ++x) row_[x] = std::min(1.0, covered_[x + 1] * share);
        sink(r, row_.data());
    }
}

}  // namespace headless

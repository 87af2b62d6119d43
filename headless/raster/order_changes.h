// How often the left-to-right order of a row's sides changes down the row, counted without sweeping
// it: the pairs of sides whose order at the row's top differs from their order at its bottom, each
// side taken at the nearer of its ends where it does not reach the top or bottom. For straight sides
// that span the row this is exactly the number of crossings inside it; sides that begin or end
// inside the row can add pairs that do not cross. O(k log k) for k sides, so a row can be judged too
// tangled for the crossing sweep before any of its work is spent.
#pragma once

#include <cstddef>
#include <vector>

#include "headless/raster/polygon_edges.h"

namespace headless {

class OrderChanges {
public:
    // Counts up to `enough` and stops there.
    std::size_t count(const std::vector<const Edge *> &edges, double top, double bottom, std::size_t enough);

private:
    std::size_t sortCounting(std::size_t first, std::size_t last, std::size_t enough);

    struct Ends {
        double top, bottom;
    };
    std::vector<Ends> ends_;
    std::vector<double> bottoms_, merged_;
};

}  // namespace headless

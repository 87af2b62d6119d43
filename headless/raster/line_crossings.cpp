#include "headless/raster/line_crossings.h"

namespace headless {

void lineCrossings(const std::vector<const Edge *> &edges, double y, std::vector<LineCrossing> *out) {
    out->clear();
    for (const Edge *e : edges)
        if (e->y0 <= y && y < e->y1) out->push_back(LineCrossing{xAt(*e, y), e->dir});
}

}  // namespace headless

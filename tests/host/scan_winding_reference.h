// An independent reference for the exact non-zero area of any polygon (self-crossing, overlapping,
// with repeated or collinear sides) inside one pixel. Between consecutive heights where something
// changes inside the pixel's square (a vertex, two sides crossing, a side crossing the square's left
// or right border), the non-zero length of each horizontal line through the square is linear in the
// height; the area of each such strip is therefore its height times the length on its middle line.
// Quadratic in the number of sides for every pixel: for small outlines only.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

#include "hostapi/effect_api.h"
#include "scan_reference.h"

namespace scan_winding_reference {

using scan_reference::Pt;

// Length of [left, left + 1] at height y where the winding number is not zero; no vertex may lie
// at height y.
inline double nonZeroLength(const std::vector<Pt> &polygon, double y, double left) {
    struct Crossing {
        double x;
        int dir;
    };
    std::vector<Crossing> crossings;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const Pt &a = polygon[i], &b = polygon[(i + 1) % polygon.size()];
        if ((a.y < y) == (b.y < y)) continue;
        crossings.push_back(Crossing{a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y), b.y > a.y ? 1 : -1});
    }
    std::sort(crossings.begin(), crossings.end(), [](const Crossing &p, const Crossing &q) { return p.x < q.x; });
    double length = 0.0, from = 0.0;
    int winding = 0;
    for (const Crossing &c : crossings) {
        const int before = winding;
        winding += c.dir;
        if (before == 0 && winding != 0) from = c.x;
        if (before != 0 && winding == 0) length += std::max(0.0, std::min(c.x, left + 1.0) - std::max(from, left));
    }
    return length;
}

// The heights inside (top, top + 1) where the covered length inside [left, left + 1] can bend.
inline std::vector<double> breaks(const std::vector<Pt> &polygon, double left, double top) {
    std::vector<double> ys{top, top + 1.0};
    auto keep = [&](double y) {
        if (y > top && y < top + 1.0) ys.push_back(y);
    };
    const std::size_t n = polygon.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Pt &a = polygon[i], &b = polygon[(i + 1) % n];
        keep(a.y);
        for (double border : {left, left + 1.0})
            if ((a.x < border) != (b.x < border)) keep(a.y + (b.y - a.y) * (border - a.x) / (b.x - a.x));
        for (std::size_t j = i + 1; j < n; ++j) {
            const Pt &c = polygon[j], &d = polygon[(j + 1) % n];
            const double ux = b.x - a.x, uy = b.y - a.y, vx = d.x - c.x, vy = d.y - c.y;
            const double denominator = ux * vy - uy * vx;
            if (denominator == 0.0) continue;
            const double t = ((c.x - a.x) * vy - (c.y - a.y) * vx) / denominator;
            const double u = ((c.x - a.x) * uy - (c.y - a.y) * ux) / denominator;
            if (t > 0.0 && t < 1.0 && u > 0.0 && u < 1.0) keep(a.y + uy * t);
        }
    }
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    return ys;
}

inline double nonZeroAreaInPixel(const std::vector<Pt> &polygon, long x, long y) {
    const std::vector<double> ys = breaks(polygon, double(x), double(y));
    double area = 0.0;
    for (std::size_t k = 0; k + 1 < ys.size(); ++k)
        area += (ys[k + 1] - ys[k]) * nonZeroLength(polygon, (ys[k] + ys[k + 1]) * 0.5, double(x));
    return area;
}

inline std::vector<double> nonZeroCoverage(const std::vector<Pt> &polygon, const PF_Rect &r) {
    std::vector<double> out;
    for (long y = r.top; y < r.bottom; ++y)
        for (long x = r.left; x < r.right; ++x) out.push_back(nonZeroAreaInPixel(polygon, x, y));
    return out;
}

}  // namespace scan_winding_reference

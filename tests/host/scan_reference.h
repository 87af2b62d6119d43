// Independent references for scan-conversion tests: the area of a convex polygon inside each pixel
// square (clipping to the square, then the shoelace formula), and the exact area enclosed by a
// Bezier outline (Green's theorem; the integrand is a polynomial of degree 5, so three-point
// Gauss-Legendre is exact).
#pragma once

#include <cmath>
#include <cstddef>
#include <vector>

#include "headless/raster/mask_outline.h"
#include "hostapi/effect_api.h"

namespace scan_reference {

struct Pt {
    double x, y;
};

inline double shoelace(const std::vector<Pt> &p) {
    double twice = 0.0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const Pt &a = p[i], &b = p[(i + 1) % p.size()];
        twice += a.x * b.y - b.x * a.y;
    }
    return twice / 2.0;
}

// Keeps the part of p where sign * (coordinate - edge) <= 0.
inline std::vector<Pt> clipHalfPlane(const std::vector<Pt> &p, bool alongX, double edge, double sign) {
    std::vector<Pt> out;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const Pt &a = p[(i + p.size() - 1) % p.size()], &b = p[i];
        const double ca = sign * ((alongX ? a.x : a.y) - edge), cb = sign * ((alongX ? b.x : b.y) - edge);
        if ((ca <= 0.0) != (cb <= 0.0)) {
            const double t = ca / (ca - cb);
            out.push_back(Pt{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t});
        }
        if (cb <= 0.0) out.push_back(b);
    }
    return out;
}

// Area of a convex polygon (either orientation) inside the square [x, x+1] x [y, y+1].
inline double convexAreaInPixel(const std::vector<Pt> &convex, long x, long y) {
    std::vector<Pt> p = clipHalfPlane(convex, true, double(x), -1.0);
    p = clipHalfPlane(p, true, double(x + 1), 1.0);
    p = clipHalfPlane(p, false, double(y), -1.0);
    p = clipHalfPlane(p, false, double(y + 1), 1.0);
    return p.size() < 3 ? 0.0 : std::fabs(shoelace(p));
}

inline std::vector<double> convexCoverage(const std::vector<Pt> &convex, const PF_Rect &r) {
    std::vector<double> out;
    for (long y = r.top; y < r.bottom; ++y)
        for (long x = r.left; x < r.right; ++x) out.push_back(convexAreaInPixel(convex, x, y));
    return out;
}

inline headless::MaskOutline outlineOf(const std::vector<Pt> &p, bool open = false) {
    std::vector<double> xy;
    for (const Pt &q : p) {
        xy.push_back(q.x);
        xy.push_back(q.y);
    }
    return headless::polygonOutline(xy, open);
}

// |signed area| enclosed by the outline's Bezier segments (an open outline closed by a line).
inline double bezierArea(const headless::MaskOutline &o) {
    const std::size_t n = o.vertices.size();
    const double nodes[3] = {0.5 - std::sqrt(15.0) / 10.0, 0.5, 0.5 + std::sqrt(15.0) / 10.0};
    const double weights[3] = {5.0 / 18.0, 8.0 / 18.0, 5.0 / 18.0};
    double area = 0.0;
    const std::size_t segments = o.open ? n - 1 : n;
    for (std::size_t i = 0; i < segments; ++i) {
        const PF_PathVertex &a = o.vertices[i], &b = o.vertices[(i + 1) % n];
        const double px[4] = {a.x, a.x + a.tan_out_x, b.x + b.tan_in_x, b.x};
        const double py[4] = {a.y, a.y + a.tan_out_y, b.y + b.tan_in_y, b.y};
        for (int k = 0; k < 3; ++k) {
            const double t = nodes[k], s = 1.0 - t;
            const double x = s * s * s * px[0] + 3 * s * s * t * px[1] + 3 * s * t * t * px[2] + t * t * t * px[3];
            const double y = s * s * s * py[0] + 3 * s * s * t * py[1] + 3 * s * t * t * py[2] + t * t * t * py[3];
            const double dx = 3 * s * s * (px[1] - px[0]) + 6 * s * t * (px[2] - px[1]) + 3 * t * t * (px[3] - px[2]);
            const double dy = 3 * s * s * (py[1] - py[0]) + 6 * s * t * (py[2] - py[1]) + 3 * t * t * (py[3] - py[2]);
            area += weights[k] * (x * dy - y * dx) / 2.0;
        }
    }
    if (o.open && n > 1) {
        const PF_PathVertex &a = o.vertices[n - 1], &b = o.vertices[0];
        area += (a.x * b.y - b.x * a.y) / 2.0;
    }
    return std::fabs(area);
}

inline double sum(const std::vector<double> &v) {
    double s = 0.0;
    for (double x : v) s += x;
    return s;
}

}  // namespace scan_reference

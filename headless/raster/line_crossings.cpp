#include "headless/raster/line_crossings.h"

#include <algorithm>
#include <cmath>

namespace headless {

namespace {

// Buckets this small are sorted by insertion; larger ones (everything at one place) by std::sort.
constexpr std::size_t kInsertionSortMost = 24;
constexpr double kBucketsPerUnit = 16.0;

bool leftOf(const LineCrossing &p, const LineCrossing &q) { return p.x < q.x; }

void sortBucket(LineCrossing *first, LineCrossing *last) {
    // An empty row's crossings may have no storage at all (a null first): nothing to step through.
    if (last - first < 2) return;
    if (std::size_t(last - first) > kInsertionSortMost) {
        std::sort(first, last, leftOf);
        return;
    }
    for (LineCrossing *i = first + 1; i < last; ++i) {
        const LineCrossing moving = *i;
        LineCrossing *j = i;
        for (; j > first && moving.x < (j - 1)->x; --j) *j = *(j - 1);
        *j = moving;
    }
}

}  // namespace

void lineCrossings(const std::vector<const Edge *> &edges, double y, std::vector<LineCrossing> *out) {
    out->clear();
    for (const Edge *e : edges)
        if (e->y0 <= y && y < e->y1) out->push_back(LineCrossing{xAt(*e, y), e});
}

void CrossingOrder::sort(std::vector<LineCrossing> *crossings, double lo, double hi) {
    const std::size_t n = crossings->size();
    if (n <= kInsertionSortMost || !(hi > lo)) {
        sortBucket(crossings->data(), crossings->data() + n);
        return;
    }
    const double span = hi - lo;
    const std::size_t count = static_cast<std::size_t>(std::min(double(n), std::max(1.0, std::ceil(span * kBucketsPerUnit))));
    const double scale = double(count) / span;
    // The bucket of each crossing; the comparisons keep NaN-free arithmetic inside [0, count - 1].
    buckets_.resize(n);
    starts_.assign(count + 1, 0);
    for (std::size_t i = 0; i < n; ++i) {
        const double at = ((*crossings)[i].x - lo) * scale;
        const std::size_t b = at >= double(count - 1) ? count - 1 : at > 0.0 ? static_cast<std::size_t>(at) : 0;
        buckets_[i] = static_cast<std::uint32_t>(b);
        ++starts_[b + 1];
    }
    for (std::size_t b = 0; b < count; ++b) starts_[b + 1] += starts_[b];
    dealt_.resize(n);
    for (std::size_t i = 0; i < n; ++i) dealt_[starts_[buckets_[i]]++] = (*crossings)[i];
    // starts_[b] now holds the end of bucket b, which is where bucket b + 1 begins.
    std::size_t begin = 0;
    for (std::size_t b = 0; b < count; ++b) {
        const std::size_t end = starts_[b];
        if (end - begin > 1) sortBucket(dealt_.data() + begin, dealt_.data() + end);
        begin = end;
    }
    crossings->swap(dealt_);
}

}  // namespace headless

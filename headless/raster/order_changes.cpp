/*
 * Counts order changes as the inversions of a list: the sides are sorted by their x at the row's
 * top, and a merge sort of their x at the bottom then adds up the pairs that stand the wrong way
 * round. The buffers are members refilled by every count, so their storage serves row after row.
 * For the same reason one object cannot run two counts at once.
 */
#include "headless/raster/order_changes.h"

#include <algorithm>

namespace headless {

std::size_t OrderChanges::count(const std::vector<const Edge *> &edges, double top, double bottom,
                                std::size_t enough) {
    ends_.clear();
    for (const Edge *e : edges) ends_.push_back(Ends{xAt(*e, top), xAt(*e, bottom)});
    // Sides that share a top are ordered by bottom, so a common starting point adds nothing:
    // bottoms 9 and 2 become 2, 9.
    std::sort(ends_.begin(), ends_.end(),
              [](const Ends &a, const Ends &b) { return a.top < b.top || (a.top == b.top && a.bottom < b.bottom); });
    bottoms_.clear();
    for (const Ends &e : ends_) bottoms_.push_back(e.bottom);
    merged_.resize(bottoms_.size());
    return sortCounting(0, bottoms_.size(), enough);
}

// Merge sort of bottoms_[first, last) that counts the pairs it finds out of order.
std::size_t OrderChanges::sortCounting(std::size_t first, std::size_t last, std::size_t enough) {
    if (last - first < 2) return 0;
    const std::size_t middle = first + (last - first) / 2;
    std::size_t found = sortCounting(first, middle, enough);
    if (found < enough) found += sortCounting(middle, last, enough - found);
    // Stopping here leaves bottoms_ only partly sorted, which does no harm because every enclosing
    // call has then reached its own limit and returns too.
    if (found >= enough) return found;
    std::size_t left = first, right = middle, out = first;
    while (left < middle && right < last) {
        if (bottoms_[right] < bottoms_[left]) {
            // Merging {3, 8} with {5} adds 1, for 8 alone. One step can add many pairs, so the
            // result may exceed the limit.
            found += middle - left;  // every side still waiting on the left ends right of this one
            merged_[out++] = bottoms_[right++];
        } else {
            merged_[out++] = bottoms_[left++];
        }
    }
    std::copy(bottoms_.begin() + static_cast<std::ptrdiff_t>(left), bottoms_.begin() + static_cast<std::ptrdiff_t>(middle),
              merged_.begin() + static_cast<std::ptrdiff_t>(out));
    out += middle - left;
    std::copy(bottoms_.begin() + static_cast<std::ptrdiff_t>(right), bottoms_.begin() + static_cast<std::ptrdiff_t>(last),
              merged_.begin() + static_cast<std::ptrdiff_t>(out));
    std::copy(merged_.begin() + static_cast<std::ptrdiff_t>(first), merged_.begin() + static_cast<std::ptrdiff_t>(last),
              bottoms_.begin() + static_cast<std::ptrdiff_t>(first));
    return found;
}

}  // namespace headless

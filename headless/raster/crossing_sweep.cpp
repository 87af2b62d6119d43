#include "headless/raster/crossing_sweep.h"

#include <algorithm>
#include <limits>

namespace headless {

namespace {

// Past this a side is as good as horizontal; the bound keeps slope * 0 a number.
constexpr double kSteepest = 1e300;

// A swap costs about as much as walking this many sides of the order again at a vertex.
constexpr std::size_t kReorderSidesPerUnit = 8;

double slope(const Edge &e) { return std::min(kSteepest, std::max(-kSteepest, (e.x1 - e.x0) / (e.y1 - e.y0))); }

// Heap order: the lowest height on top.
bool later(double a, double b) { return a > b; }

}  // namespace

bool CrossingSweep::addRow(const std::vector<const Edge *> &edges, double top, double bottom, RowAccumulator *row,
                           long columns) {
    const std::size_t k = edges.size();
    const std::size_t most = std::numeric_limits<std::size_t>::max();
    std::size_t work = workPerSide_ > (most - kSweepWorkAllowance) / std::max<std::size_t>(k, 1) ? most - kSweepWorkAllowance
                                                                                                 : workPerSide_ * k;
    if (columns > 0) work = std::min(work, static_cast<std::size_t>(columns) / kSweepColumnsPerWork);
    budget_ = work + kSweepWorkAllowance;
    // Only a row with enough pairs of sides to outrun the budget is worth counting first.
    const std::size_t pairs = k < 2 ? 0 : k * (k - 1) / 2;
    if (pairs > budget_ && orderChanges_.count(edges, top, bottom, budget_) >= budget_) return false;
    startRow(edges, top, bottom, row);
    if (!sweep()) return false;
    for (int slot : order_) endStretch(slot, bottom_);
    return true;
}

void CrossingSweep::startRow(const std::vector<const Edge *> &edges, double top, double bottom,
                             RowAccumulator *row) {
    top_ = top;
    bottom_ = bottom;
    row_ = row;
    work_ = 0;
    slots_.clear();
    order_.clear();
    events_.clear();
    heap_.clear();
    for (const Edge *e : edges) {
        const int slot = static_cast<int>(slots_.size());
        slots_.push_back(Slot{e, slope(*e), top, 0});
        if (e->y0 <= top)
            order_.push_back(slot);
        else
            events_.push_back(VertexEvent{e->y0, slot, true});
        if (e->y1 < bottom) events_.push_back(VertexEvent{e->y1, slot, false});
    }
    std::sort(order_.begin(), order_.end(), [this](int a, int b) { return before(a, b, top_); });
    std::sort(events_.begin(), events_.end(), [](const VertexEvent &a, const VertexEvent &b) { return a.y < b.y; });
    position_.assign(slots_.size(), -1);
    windingLeft_.resize(order_.size());
    int winding = 0;
    for (std::size_t p = 0; p < order_.size(); ++p) {
        position_[order_[p]] = static_cast<int>(p);
        windingLeft_[p] = winding;
        winding += slots_[order_[p]].edge->dir;
        restatus(p, top);
    }
    for (std::size_t p = 0; p + 1 < order_.size(); ++p) schedule(p, top);
}

// Crossings come first up to each vertex height, then the vertices at that height as one batch.
bool CrossingSweep::sweep() {
    const auto heapOrder = [](const Crossing &a, const Crossing &b) { return later(a.y, b.y); };
    std::size_t next = 0;
    for (;;) {
        const double vertexY = next < events_.size() ? events_[next].y : std::numeric_limits<double>::infinity();
        while (!heap_.empty() && heap_.front().y <= vertexY) {
            std::pop_heap(heap_.begin(), heap_.end(), heapOrder);
            const Crossing c = heap_.back();
            heap_.pop_back();
            const int p = position_[c.left];
            // Stale when either side moved or left since the crossing was found.
            if (p < 0 || position_[c.right] != p + 1) continue;
            swapAt(static_cast<std::size_t>(p), c.y);
            if (++work_ > budget_) return false;
        }
        if (next == events_.size()) return true;
        std::size_t last = next;
        while (last < events_.size() && events_[last].y == vertexY) ++last;
        applyVertices(next, last, vertexY);
        if (work_ > budget_) return false;
        next = last;
    }
}

void CrossingSweep::swapAt(std::size_t p, double y) {
    const int left = order_[p], right = order_[p + 1];
    order_[p] = right;
    order_[p + 1] = left;
    position_[right] = static_cast<int>(p);
    position_[left] = static_cast<int>(p + 1);
    windingLeft_[p + 1] = windingLeft_[p] + slots_[right].edge->dir;
    restatus(p, y);
    restatus(p + 1, y);
    if (p > 0) schedule(p - 1, y);
    if (p + 2 < order_.size()) schedule(p + 1, y);
}

void CrossingSweep::applyVertices(std::size_t first, std::size_t last, double y) {
    ends_.clear();
    starts_.clear();
    for (std::size_t i = first; i < last; ++i) (events_[i].starts ? starts_ : ends_).push_back(events_[i].slot);
    // A side that begins where another ends, running the same way, takes its place.
    const auto byEnd = [this](int a, int b) {
        const Edge &p = *slots_[a].edge, &q = *slots_[b].edge;
        return p.x1 < q.x1 || (p.x1 == q.x1 && p.dir < q.dir);
    };
    const auto byStart = [this](int a, int b) {
        const Edge &p = *slots_[a].edge, &q = *slots_[b].edge;
        return p.x0 < q.x0 || (p.x0 == q.x0 && p.dir < q.dir);
    };
    std::sort(ends_.begin(), ends_.end(), byEnd);
    std::sort(starts_.begin(), starts_.end(), byStart);
    endsLeft_.clear();
    startsLeft_.clear();
    touched_.clear();
    std::size_t e = 0, s = 0;
    while (e < ends_.size() && s < starts_.size()) {
        const Edge &ending = *slots_[ends_[e]].edge, &starting = *slots_[starts_[s]].edge;
        if (ending.x1 == starting.x0 && ending.dir == starting.dir) {
            passOn(ends_[e++], starts_[s], y);
            touched_.push_back(starts_[s++]);
        } else if (ending.x1 < starting.x0 || (ending.x1 == starting.x0 && ending.dir < starting.dir)) {
            endsLeft_.push_back(ends_[e++]);
        } else {
            startsLeft_.push_back(starts_[s++]);
        }
    }
    endsLeft_.insert(endsLeft_.end(), ends_.begin() + static_cast<std::ptrdiff_t>(e), ends_.end());
    startsLeft_.insert(startsLeft_.end(), starts_.begin() + static_cast<std::ptrdiff_t>(s), starts_.end());
    if (!endsLeft_.empty() || !startsLeft_.empty()) reorder(y);
    for (int slot : touched_) scheduleAround(slot, y);
}

void CrossingSweep::passOn(int ending, int starting, double y) {
    const int p = position_[ending];
    endStretch(ending, y);
    position_[ending] = -1;
    order_[static_cast<std::size_t>(p)] = starting;
    position_[starting] = p;
    slots_[starting].status = slots_[ending].status;
    slots_[starting].since = y;
}

// Sides that end leave the order and sides that begin are put in by where they start. From the
// first place that changes on, every gap's winding is counted again: a lone side changes the winding
// of every gap to its right.
void CrossingSweep::reorder(double y) {
    std::size_t first = order_.size();
    for (int slot : endsLeft_) {
        endStretch(slot, y);
        first = std::min(first, static_cast<std::size_t>(position_[slot]));
        position_[slot] = -1;
    }
    const auto precedes = [this, y](int a, int b) { return before(a, b, y); };
    std::sort(startsLeft_.begin(), startsLeft_.end(), precedes);
    insertAt_.clear();
    for (int slot : startsLeft_) {
        const std::size_t at = static_cast<std::size_t>(std::lower_bound(order_.begin(), order_.end(), slot, precedes) - order_.begin());
        // Rounding may leave the order a little out of sort; the new sides keep theirs.
        insertAt_.push_back(insertAt_.empty() ? at : std::max(at, insertAt_.back()));
        first = std::min(first, insertAt_.back());
    }
    int winding = first == 0 ? 0 : windingLeft_[first - 1] + slots_[order_[first - 1]].edge->dir;
    reordered_.assign(order_.begin(), order_.begin() + static_cast<std::ptrdiff_t>(first));
    std::size_t s = 0;
    bool gapChanged = false;
    for (std::size_t i = first; i <= order_.size(); ++i) {
        for (; s < startsLeft_.size() && insertAt_[s] <= i; ++s) {
            touched_.push_back(startsLeft_[s]);
            reordered_.push_back(startsLeft_[s]);
        }
        if (i == order_.size()) break;
        const int slot = order_[i];
        if (position_[slot] < 0) {
            gapChanged = true;
            continue;
        }
        // The side right of a removed one has a new left neighbour.
        if (gapChanged) touched_.push_back(slot);
        gapChanged = false;
        reordered_.push_back(slot);
    }
    order_.swap(reordered_);
    windingLeft_.resize(order_.size());
    for (std::size_t p = first; p < order_.size(); ++p) {
        const int slot = order_[p];
        position_[slot] = static_cast<int>(p);
        windingLeft_[p] = winding;
        winding += slots_[slot].edge->dir;
        restatus(p, y);
    }
    work_ += (order_.size() - first) / kReorderSidesPerUnit + 1;
}

// Finds where the sides at p and p + 1 cross, if they do before their common stretch ends.
void CrossingSweep::schedule(std::size_t p, double y) {
    const int left = order_[p], right = order_[p + 1];
    const double end = std::min(std::min(slots_[left].edge->y1, slots_[right].edge->y1), bottom_);
    // The swap test depends on the pair alone, so a pair once swapped is never swapped back.
    const double atEnd = lineX(left, end) - lineX(right, end);
    if (!(atEnd > 0.0)) return;
    const double now = lineX(left, y) - lineX(right, y);
    double crossing = y;
    if (now < 0.0) crossing = y + (end - y) * (-now / (atEnd - now));
    crossing = std::min(std::max(crossing, y), end);
    heap_.push_back(Crossing{crossing, left, right});
    std::push_heap(heap_.begin(), heap_.end(), [](const Crossing &c, const Crossing &d) { return later(c.y, d.y); });
}

void CrossingSweep::scheduleAround(int slot, double y) {
    const int p = position_[slot];
    if (p < 0) return;
    if (p > 0) schedule(static_cast<std::size_t>(p - 1), y);
    if (static_cast<std::size_t>(p) + 1 < order_.size()) schedule(static_cast<std::size_t>(p), y);
}

void CrossingSweep::restatus(std::size_t p, double y) {
    const int slot = order_[p];
    const int w0 = windingLeft_[p], w1 = w0 + slots_[slot].edge->dir;
    const int status = (w0 == 0 && w1 != 0) ? -1 : (w0 != 0 && w1 == 0) ? 1 : 0;
    if (status == slots_[slot].status) return;
    endStretch(slot, y);
    slots_[slot].status = status;
}

void CrossingSweep::endStretch(int slot, double y) {
    Slot &s = slots_[slot];
    if (s.status != 0 && y > s.since) row_->addEdge(xAt(*s.edge, s.since), xAt(*s.edge, y), y - s.since, s.status);
    s.since = y;
}

// Left-to-right order at height y; sides through the same point go by the way they leave it.
bool CrossingSweep::before(int a, int b, double y) const {
    const double xp = xAt(*slots_[a].edge, y), xq = xAt(*slots_[b].edge, y);
    if (xp != xq) return xp < xq;
    return slots_[a].slope < slots_[b].slope;
}

// The side's line at a height inside its stretch of the row, without xAt's division: crossings are
// found for every swap, and only their order depends on these values; pieces are placed by xAt.
double CrossingSweep::lineX(int slot, double y) const {
    const Edge &e = *slots_[slot].edge;
    return e.x0 + slots_[slot].slope * (y - e.y0);
}

}  // namespace headless

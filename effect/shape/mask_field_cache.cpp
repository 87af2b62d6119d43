// Windows code paths only; the macOS module leaves it out, as nothing there calls it.
#include "effect/shape/mask_field_cache.h"

#include <cmath>
#include <utility>

VELLORA_NAMESPACE_BEGIN

namespace {

MaskFieldCache maskFieldCache;

// Appends exactly kMaskFieldCacheHeaderValues numbers; the key's reserve counts on that, so a
// value added here must raise the constant too.
void appendFrameGeometry(const PF_InData *in_data, const PF_LayerDef &output, bool open,
                         A_long segmentCount, MaskFieldCacheKey &key) {
    key.push_back(output.width);
    key.push_back(output.height);
    key.push_back((output.world_flags & PF_WorldFlag_DEEP) != 0 ? 1.0 : 0.0);
    key.push_back(in_data->quality);
    key.push_back(open ? 1.0 : 0.0);
    key.push_back(segmentCount);
    // Ratios are kept as numerator and denominator, so 1/2 and 2/4 give different keys, which
    // costs a second build but never a wrong hit.
    key.push_back(in_data->downsample_x.num);
    key.push_back(in_data->downsample_x.den);
    key.push_back(in_data->downsample_y.num);
    key.push_back(in_data->downsample_y.den);
    key.push_back(in_data->pixel_aspect_ratio.num);
    key.push_back(in_data->pixel_aspect_ratio.den);
    key.push_back(in_data->output_origin_x);
    key.push_back(in_data->output_origin_y);
}

bool appendVertex(const PF_PathVertex &v, MaskFieldCacheKey &key) {
    const double values[kMaskFieldCacheValuesPerVertex] = {v.x,        v.y,         v.tan_in_x,
                                                           v.tan_in_y, v.tan_out_x, v.tan_out_y};
    for (double value : values) {
        key.push_back(value);
        // NaN never equals itself, so a key holding one could never be found again and would be
        // filed anew each time.
        if (!std::isfinite(value)) return false;
    }
    return true;
}

bool sameKey(const MaskFieldCacheKey &a, const MaskFieldCacheKey &b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (!(a[i] == b[i])) return false;
    }
    return true;
}

}  // namespace

bool maskFieldCacheKey(const PF_InData *in_data, const PF_PathDataSuite1 &pathData,
                       PF_PathOutlinePtr outline, A_long segmentCount, const PF_LayerDef &output,
                       MaskFieldCacheKey &key) {
    key.clear();
    if (segmentCount < 1 || segmentCount > kMaskFieldCacheMaxSegments) return false;
    PF_Boolean open = 0;
    if (pathData.PF_PathIsOpen(in_data->effect_ref, outline, &open) != PF_Err_NONE) return false;

    // Reserved exactly, so that the entry's size estimate does not depend on growth steps.
    const size_t vertices = static_cast<size_t>(segmentCount) + 1;
    // Four segments have five vertices here, so the key takes 14 + 6 x 5 = 44 doubles.
    key.reserve(kMaskFieldCacheHeaderValues + kMaskFieldCacheValuesPerVertex * vertices);
    appendFrameGeometry(in_data, output, open != 0, segmentCount, key);
    for (A_long i = 0; i <= segmentCount; ++i) {
        PF_PathVertex vertex{};
        if (pathData.PF_PathVertexInfo(in_data->effect_ref, outline, i, &vertex) != PF_Err_NONE) {
            return false;
        }
        if (!appendVertex(vertex, key)) return false;
    }
    return true;
}

// Counts capacity, not size, because a raster may hold more memory than its pixels fill. With
// exact capacities, a 1920 x 1080 field under a 44-value key comes to 48 + 8 x (44 + 2 x 2073600)
// = 33178000 bytes, so two such fields fit the limit and a third evicts the oldest.
uint64_t maskFieldCacheEntrySize(const MaskFieldCacheKey &key, const VelloraMaskField &field) {
    const uint64_t doubles = static_cast<uint64_t>(key.capacity()) + field.coverage.capacity() +
                             field.distance.capacity();
    return 48 + 8 * doubles;
}

SharedMaskField MaskFieldCache::find(const MaskFieldCacheKey &key) const {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
        // The returned pointer shares ownership, so the field outlives a later eviction for as
        // long as the caller holds it.
        if (sameKey(it->key, key)) return it->field;
    }
    return nullptr;
}

void MaskFieldCache::store(MaskFieldCacheKey &&key, SharedMaskField field) {
    // A null field is never filed, so null from find can only mean a miss.
    if (!field) return;
    // Must be computed before the key is moved into the entry, which would leave it without its
    // storage.
    const uint64_t bytes = maskFieldCacheEntrySize(key, *field);
    if (bytes > kMaskFieldCacheMaxBytes) return;

    // The new node is allocated before the lock and evicted nodes are freed after it, so the lock
    // covers only the walk and the relinking.
    std::list<Entry> incoming;
    incoming.push_back(Entry{std::move(key), std::move(field), bytes});
    std::list<Entry> evicted;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (const Entry &entry : entries_) {
            // Two renders can miss on the same key and both build the field; checking under the
            // same lock as the insertion keeps the second from being filed.
            if (sameKey(entry.key, incoming.front().key)) return;
        }
        // Ends at the latest with an empty list: the total is then 0, and this entry alone was
        // already found to fit.
        while (!entries_.empty() &&
               (totalBytes_ + bytes > kMaskFieldCacheMaxBytes || entries_.size() >= kMaskFieldCacheMaxEntries)) {
            // Subtracts the size recorded at filing, so the total stays the exact sum of the
            // entries; it must be read before the splice changes the front.
            totalBytes_ -= entries_.front().bytes;
            evicted.splice(evicted.end(), entries_, entries_.begin());
        }
        // Appending at the back keeps the list oldest first, which both the eviction from the
        // front and the backward search rely on.
        entries_.splice(entries_.end(), incoming);
        totalBytes_ += bytes;
    }
}

size_t MaskFieldCache::entryCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return entries_.size();
}

// Locks separately from entryCount, so with stores running in between, the two numbers may
// describe different moments.
uint64_t MaskFieldCache::totalBytes() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return totalBytes_;
}

SharedMaskField maskFieldCacheFind(const MaskFieldCacheKey &key) { return maskFieldCache.find(key); }

void maskFieldCacheStore(MaskFieldCacheKey &&key, SharedMaskField field) {
    maskFieldCache.store(std::move(key), std::move(field));
}

size_t maskFieldCacheEntries() { return maskFieldCache.entryCount(); }

uint64_t maskFieldCacheBytes() { return maskFieldCache.totalBytes(); }

VELLORA_NAMESPACE_END

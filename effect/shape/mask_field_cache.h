// The Windows deliverable's cache of finished mask fields. A field depends only on the outline's
// geometry and on the frame geometry it was scan-converted for, so frames whose outline did not
// move, and layers that share an outline, reuse one field instead of asking the host to
// scan-convert it again.
//
// The cache is first in, first out, holds at most 16 fields and at most 64 MiB by estimate. Fields
// are shared: the cache is one holder among the renders that use a field, and a filed field is
// never written again.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <vector>

#include "hostapi/host.h"
#include "effect/records/mask_field.h"
#include "effect/variant/code_paths.h"

VELLORA_NAMESPACE_BEGIN

typedef std::shared_ptr<const VelloraMaskField> SharedMaskField;

// 14 header values (frame geometry, quality, open flag, segment count), then six per vertex.
typedef std::vector<double> MaskFieldCacheKey;

constexpr size_t kMaskFieldCacheHeaderValues = 14;
constexpr size_t kMaskFieldCacheValuesPerVertex = 6;
constexpr A_long kMaskFieldCacheMaxSegments = 4096;
constexpr size_t kMaskFieldCacheMaxEntries = 16;
constexpr uint64_t kMaskFieldCacheMaxBytes = 67108864;  // 64 MiB

// Fills key from the outline (vertices 0 to segmentCount inclusive) and the frame geometry. False
// when the key cannot describe the outline: a segment count outside 1 to 4096, a host error while
// reading the outline, or a coordinate that is not finite. Nothing may be looked up or filed then.
bool maskFieldCacheKey(const PF_InData *in_data, const PF_PathDataSuite1 &pathData,
                       PF_PathOutlinePtr outline, A_long segmentCount, const PF_LayerDef &output,
                       MaskFieldCacheKey &key);

// What an entry is reckoned to cost: 48 + 8 x (doubles allocated for the key, the coverage and the
// distance raster).
uint64_t maskFieldCacheEntrySize(const MaskFieldCacheKey &key, const VelloraMaskField &field);

class MaskFieldCache {
public:
    // The field filed under an equal key, newest first; a hit does not reorder the entries.
    SharedMaskField find(const MaskFieldCacheKey &key) const;

    // Files field under key unless it alone exceeds the byte limit or an equal key is already
    // filed (the first one filed stays). Evicts the oldest entries to make room.
    void store(MaskFieldCacheKey &&key, SharedMaskField field);

    size_t entryCount() const;
    uint64_t totalBytes() const;

private:
    struct Entry {
        MaskFieldCacheKey key;
        SharedMaskField field;
        uint64_t bytes;
    };

    // Held only while the list is walked or changed: never across a host call or a field build.
    mutable std::mutex mutex_;
    std::list<Entry> entries_;  // oldest first
    uint64_t totalBytes_ = 0;
};

// The module-wide cache the shape front end consults.
SharedMaskField maskFieldCacheFind(const MaskFieldCacheKey &key);
void maskFieldCacheStore(MaskFieldCacheKey &&key, SharedMaskField field);
// What the module-wide cache holds now: entries and their estimated bytes. Not exported by the
// module; tests that must watch the cache link a module of their own around it.
size_t maskFieldCacheEntries();
uint64_t maskFieldCacheBytes();

VELLORA_NAMESPACE_END

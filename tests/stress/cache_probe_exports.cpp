// Built into a test copy of the Windows module beside its three entry points: lets a test read what
// the module-wide mask-field cache holds while renders run. The shipped module exports no such
// thing.
#include <cstdint>

#include "effect/shape/mask_field_cache.h"

extern "C" __attribute__((visibility("default"))) void VelloraProbeMaskFieldCache(uint64_t *entries, uint64_t *bytes) {
    *entries = vellora::maskFieldCacheEntries();
    *bytes = vellora::maskFieldCacheBytes();
}

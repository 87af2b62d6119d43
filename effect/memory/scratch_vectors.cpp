#include "effect/memory/scratch_vectors.h"

VELLORA_NAMESPACE_BEGIN

namespace {

// Constant-initialised with trivial destructors, so that both outlive every shelf.
std::mutex gScratchLock;
std::size_t gScratchHeldBytes = 0;

}  // namespace

std::mutex &scratchLock() { return gScratchLock; }

bool scratchReserve(std::size_t bytes) {
    if (bytes > kScratchMaxBytes - gScratchHeldBytes) return false;
    gScratchHeldBytes += bytes;
    return true;
}

void scratchRelease(std::size_t bytes) { gScratchHeldBytes -= bytes; }

VELLORA_NAMESPACE_END

// The PNG chunk walk the standard input is copied through (renderer/imagefiles/png/png_chunk_walk.h):
// fed the input in pieces whose sizes the input's last byte chooses, it must say what a plain walk
// over the whole buffer by offsets says: where the image ends (the bytes it keeps), whether the first
// bytes are no PNG file, and the same for a named file (pngTrailingData on a file in memory).
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz_fault.h"
#include "renderer/imagefiles/png/png_chunk_walk.h"

using vellora_fuzz::require;

namespace {

std::uint32_t bigEndian32(const std::uint8_t *p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

struct Expected {
    std::size_t end = 0;  // bytes up to the end of IEND's check; 0 when the image never ends
    bool fault = false;
};

// By offsets over the whole buffer, chunk after chunk, as a PNG file is laid out.
Expected walkByOffsets(const std::uint8_t *data, std::size_t size) {
    static const std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Expected expected;
    if (size < 8) return expected;
    if (std::memcmp(data, signature, 8) != 0) return {0, true};
    std::size_t at = 8;
    for (bool first = true; at + 8 <= size; first = false) {
        const std::uint64_t length = bigEndian32(data + at);
        if (length > 0x7FFFFFFF || (first && (std::memcmp(data + at + 4, "IHDR", 4) != 0 || length != 13)))
            return {0, true};
        const bool end = std::memcmp(data + at + 4, "IEND", 4) == 0 && !first;
        const std::uint64_t next = at + 12 + length;
        if (next > size) return expected;
        at = static_cast<std::size_t>(next);
        if (end) return {at, false};
    }
    return expected;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    if (size < 1) return 0;
    const std::size_t piece = data[size - 1] % 23 + 1;
    --size;
    const Expected expected = walkByOffsets(data, size);

    vellora_render::PngChunkWalk walk;
    std::size_t kept = 0;
    for (std::size_t at = 0; at < size; at += piece) {
        const std::size_t n = std::min(piece, size - at);
        const std::size_t used = walk.take(data + at, n);
        require(used <= n, "a walk keeps no more than it is given");
        kept += used;
        if (used < n) break;
    }
    require(walk.taken() == kept, "the walk counts what it kept");
    require(!walk.fault().empty() == expected.fault, "the walk sees a file that is no PNG file as the offsets do");
    require(walk.ended() == (expected.end != 0), "the walk finds the end of the image where the offsets do");
    if (walk.ended()) require(kept == expected.end, "the walk keeps the image to its end and nothing after it");

    const int fd = ::memfd_create("fuzz", 0);
    if (fd < 0) return 0;
    if (::write(fd, data, size) == static_cast<ssize_t>(size)) {
        const std::string trailing = vellora_render::pngTrailingData(fd, size);
        require(trailing.empty() == (expected.end == 0 || expected.end == size),
                "a named file has data after its image exactly when the offsets say so");
    }
    ::close(fd);
    return 0;
}

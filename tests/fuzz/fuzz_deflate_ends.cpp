// The PNG writer's walk over deflate blocks (renderer/imagefiles/png/deflate_ends.h), given any bytes.
// It never reads outside them; what it accepts ends within the last byte; and any stream zlib's own
// inflate takes whole, to its last byte, the walk takes too and ends at the same bit.
#include <cstddef>
#include <cstdint>
#include <vector>

#include <zlib.h>

#include "fuzz_fault.h"
#include "renderer/imagefiles/png/deflate_ends.h"

using vellora_fuzz::require;

namespace {

// Where zlib's raw inflate ends the stream, in bits, or 0 when it does not take all of data.
std::size_t zlibEndBit(const std::uint8_t *data, std::size_t size) {
    z_stream z{};
    if (inflateInit2(&z, -15) != Z_OK) return 0;
    std::vector<unsigned char> out(1 << 16);
    z.next_in = const_cast<std::uint8_t *>(data);
    z.avail_in = static_cast<uInt>(size);
    std::size_t end = 0;
    for (int status = Z_OK; status == Z_OK;) {
        z.next_out = out.data();
        z.avail_out = static_cast<uInt>(out.size());
        status = inflate(&z, Z_BLOCK);
        // Just past the last block: bits of the last byte taken that are still unread.
        if (status == Z_OK && (z.data_type & 64) != 0 && (z.data_type & 128) != 0)
            end = z.total_in * 8 - static_cast<std::size_t>(z.data_type & 7);
        if (status == Z_STREAM_END) break;
        if (status == Z_BUF_ERROR && z.avail_in == 0) break;
        if (status != Z_OK) end = 0;
    }
    const bool whole = z.total_in == size;
    inflateEnd(&z);
    return whole ? end : 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    // A private copy, so that a read past the end meets the sanitizer's redzone.
    const std::vector<unsigned char> bytes(data, data + size);
    vellora_render::DeflateEnds ends;
    const bool found = vellora_render::findDeflateEnds(bytes.data(), bytes.size(), &ends);
    if (found) {
        require(ends.lastBlockBit < ends.endBit, "the last block starts before the stream ends");
        require((ends.endBit + 7) / 8 == bytes.size(), "an accepted stream ends in its last byte");
    }
    const std::size_t zlibEnd = zlibEndBit(data, size);
    if (zlibEnd != 0) {
        require(found, "a stream zlib inflates whole is accepted");
        require(ends.endBit == zlibEnd, "the stream ends where zlib's inflate ends it");
    }
    return 0;
}

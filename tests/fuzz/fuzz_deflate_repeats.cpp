// The PNG writer's deflate without a search (renderer/imagefiles/png/deflate_repeats.h), given any
// bytes and any row layout: zlib's own inflate takes the stream whole, to its last byte, and gives back
// the bytes. The input's first three bytes choose the layout and whether the stream is the last piece:
//   [0] pixel bytes (1 to 8)   [1..2] row bytes, little-endian (0 to 65535, the window's limit
//   crossed)   then the data; the last piece when the pixel byte's top bit is set.
#include <cstddef>
#include <cstdint>
#include <vector>

#include <zlib.h>

#include "fuzz_fault.h"
#include "renderer/imagefiles/png/deflate_repeats.h"

using vellora_fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *input, std::size_t size) {
    if (size < 3) return 0;
    vellora_render::RowLayout layout;
    layout.pixelBytes = 1 + (input[0] & 7);
    layout.rowBytes = input[1] | std::size_t(input[2]) << 8;
    const bool last = (input[0] & 0x80) != 0;
    // A private copy, so that a read past the end meets the sanitizer's redzone.
    const std::vector<unsigned char> data(input + 3, input + size);

    std::vector<unsigned char> stream;
    vellora_render::deflateRepeats(data.data(), data.size(), layout, last, stream);
    if (!last) stream.insert(stream.end(), {0x01, 0x00, 0x00, 0xFF, 0xFF});

    z_stream z{};
    require(inflateInit2(&z, -15) == Z_OK, "zlib's inflate starts");
    std::vector<unsigned char> back(data.size() + 1);
    z.next_in = stream.data();
    z.avail_in = static_cast<uInt>(stream.size());
    z.next_out = back.data();
    z.avail_out = static_cast<uInt>(back.size());
    const int status = inflate(&z, Z_FINISH);
    const bool whole = z.avail_in == 0;
    const std::size_t out = z.total_out;
    inflateEnd(&z);
    require(status == Z_STREAM_END, "zlib inflates the stream");
    require(whole, "the stream ends with its final block");
    require(out == data.size(), "the stream holds as many bytes as the data");
    back.resize(out);
    require(back == data, "the stream holds the data");
    return 0;
}

// The PNG writer's zlib stream, deflated in pieces and joined (renderer/imagefiles/png_rows/
// zlib_pieces.h) by the writer's own deflaters, against zlib's inflate, which knows nothing of how
// it was made: it must take the stream whole, check its Adler-32, and give back the data.
// The input's first byte chooses the deflater (bit 0: ISA-L's fastest level, else its most
// thorough) and whether the pieces go to several threads (bit 1); the next byte the number of
// pieces (0 to 31); the rest is the data (none when there is no piece), cut into that many pieces at points the data's own bytes
// choose, so that empty and one-byte pieces occur.
#include <cstddef>
#include <cstdint>
#include <vector>

#include <zlib.h>

#include "fuzz_fault.h"
#include "renderer/imagefiles/png/isal_deflater.h"
#include "renderer/imagefiles/png_rows/zlib_pieces.h"

using vellora_fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *input, std::size_t size) {
    if (size < 2) return 0;
    const int level = (input[0] & 1) != 0 ? 1 : 3;
    const bool spread = (input[0] & 2) != 0;
    const std::size_t pieces = input[1] & 31;
    // No piece holds no data: the stream is then one empty block.
    const std::vector<unsigned char> data(input + (pieces == 0 ? size : 2), input + size);

    // Cut points: each piece ends where the previous ended plus a length the data chooses.
    std::vector<std::size_t> ends;
    std::size_t at = 0;
    for (std::size_t i = 0; i < pieces; ++i) {
        const std::size_t step = data.empty() ? 0 : data[(i * 131) % data.size()] * (data.size() / 64 + 1);
        at = i + 1 == pieces ? data.size() : std::min(data.size(), at + step);
        ends.push_back(at);
    }
    const std::vector<unsigned char> stream = vellora_render::zlibStreamInPieces(
        pieces, vellora_render::ZlibEffort::Fastest, spread, [level] { return vellora_render::makeIsalDeflater(level); },
        [&](std::size_t i, std::vector<unsigned char> &bytes) {
            const std::size_t first = i == 0 ? 0 : ends[i - 1];
            bytes.assign(data.begin() + static_cast<std::ptrdiff_t>(first),
                         data.begin() + static_cast<std::ptrdiff_t>(ends[i]));
        });

    z_stream z{};
    require(inflateInit(&z) == Z_OK, "zlib's inflate starts");
    std::vector<unsigned char> back(data.size() + 1);
    z.next_in = const_cast<unsigned char *>(stream.data());
    z.avail_in = static_cast<uInt>(stream.size());
    z.next_out = back.data();
    z.avail_out = static_cast<uInt>(back.size());
    const int status = inflate(&z, Z_FINISH);
    const bool whole = z.avail_in == 0;
    const std::size_t out = z.total_out;
    inflateEnd(&z);
    require(status == Z_STREAM_END, "zlib inflates the stream and its Adler-32 checks");
    require(whole, "the stream ends with its trailer");
    require(out == data.size(), "the stream holds as many bytes as the data");
    back.resize(out);
    require(back == data, "the stream holds the data");
    return 0;
}

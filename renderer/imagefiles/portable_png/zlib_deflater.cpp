/*
 * Compresses pieces with one z_stream, set up once and reset for each piece, so zlib's state is
 * allocated once per deflater. Each call makes a single deflate call into room reserved
 * beforehand, then trims the output.
 */
#include "renderer/imagefiles/portable_png/zlib_deflater.h"

#include <new>
#include <stdexcept>
#include <vector>

#include <zlib.h>

namespace vellora_render {

namespace {

class ZlibDeflater final : public PieceDeflater {
public:
    explicit ZlibDeflater(int level) {
        // Negative window bits ask for raw deflate with a 32 KiB window; zlibStreamInPieces writes
        // the header and checksum around the joined pieces.
        if (deflateInit2(&stream_, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) throw std::bad_alloc();
    }
    ~ZlibDeflater() override { deflateEnd(&stream_); }
    ZlibDeflater(const ZlibDeflater &) = delete;
    ZlibDeflater &operator=(const ZlibDeflater &) = delete;

    std::uint32_t deflate(const std::vector<unsigned char> &bytes, bool last, std::vector<unsigned char> &out) override {
        // Drops the previous piece's history and makes the stream usable again after Z_FINISH.
        if (deflateReset(&stream_) != Z_OK) throw std::logic_error("zlib's deflate cannot start afresh");
        const std::size_t used = out.size();
        // deflateBound holds for a finished stream; a full flush adds its empty stored block.
        out.resize(used + deflateBound(&stream_, static_cast<uLong>(bytes.size())) + 16);
        stream_.next_in = const_cast<unsigned char *>(bytes.data());
        stream_.avail_in = static_cast<uInt>(bytes.size());
        stream_.next_out = out.data() + used;
        stream_.avail_out = static_cast<uInt>(out.size() - used);
        const int status = ::deflate(&stream_, last ? Z_FINISH : Z_FULL_FLUSH);
        if (status != (last ? Z_STREAM_END : Z_OK) || stream_.avail_in != 0)
            throw std::logic_error("zlib's deflate overran its own bound");
        out.resize(out.size() - stream_.avail_out);
        // Raw deflate computes no Adler-32, so it is taken here from its starting value 1, ready
        // for adler32_combine.
        return static_cast<std::uint32_t>(adler32(1, bytes.data(), static_cast<uInt>(bytes.size())));
    }

private:
    z_stream stream_{};
};

}  // namespace

std::unique_ptr<PieceDeflater> makeZlibDeflater(int level) { return std::make_unique<ZlibDeflater>(level); }

}  // namespace vellora_render

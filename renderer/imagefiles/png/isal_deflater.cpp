/*
 * Deflates one piece per call with igzip, appends the bytes to the caller's vector and returns
 * that piece's Adler-32. Each call starts a fresh stream, so no match reaches into an earlier
 * piece. The level's work buffer and the scratch output buffer are kept and reused between calls,
 * so one deflater cannot serve two threads at once.
 */
#include "renderer/imagefiles/png/isal_deflater.h"

#include <memory>
#include <stdexcept>
#include <vector>

#include <isa-l/igzip_lib.h>

namespace vellora_render {

namespace {

class IsalDeflater final : public PieceDeflater {
public:
    // A level outside 1 to 3 throws std::invalid_argument from bufferSize, before any buffer is
    // allocated.
    explicit IsalDeflater(int level) : level_(static_cast<std::uint32_t>(level)), levelBuffer_(bufferSize(level)) {}

    std::uint32_t deflate(const std::vector<unsigned char> &bytes, bool last, std::vector<unsigned char> &out) override {
        isal_zstream stream;
        isal_deflate_init(&stream);
        stream.level = level_;
        stream.level_buf = levelBuffer_.data();
        stream.level_buf_size = static_cast<std::uint32_t>(levelBuffer_.size());
        stream.end_of_stream = last ? 1 : 0;
        // The full flush leaves the output on a byte boundary, so the next piece's bytes can be
        // appended directly; the last piece closes the final block instead.
        stream.flush = last ? NO_FLUSH : FULL_FLUSH;
        stream.next_in = const_cast<unsigned char *>(bytes.data());
        stream.avail_in = static_cast<std::uint32_t>(bytes.size());
        // Into the thread's own buffer, kept from piece to piece, so that no output buffer is first
        // filled with zeros; then the bytes made are copied out. Incompressible data grows by its
        // stored blocks' headers; the loop covers anything beyond.
        const std::size_t room = bytes.size() + bytes.size() / 64 + 1024;
        // Grows only: a 65536-byte piece asks for 65536 + 1024 + 1024 = 67584 bytes, and smaller
        // ones then reuse them. The size is recorded after the allocation, so it stays true if new
        // throws.
        if (room > scratchSize_) {
            scratch_.reset(new unsigned char[room]);
            scratchSize_ = room;
        }
        do {
            stream.next_out = scratch_.get();
            stream.avail_out = static_cast<std::uint32_t>(scratchSize_);
            if (isal_deflate(&stream) != COMP_OK) throw std::logic_error("ISA-L refused its own settings");
            out.insert(out.end(), scratch_.get(), scratch_.get() + (scratchSize_ - stream.avail_out));
        } while (stream.avail_out == 0);
        if (stream.avail_in != 0) throw std::logic_error("ISA-L left input unread");
        // Started from 1, Adler-32's initial value, so it covers this piece alone.
        return isal_adler32(1, bytes.data(), bytes.size());
    }

private:
    static std::size_t bufferSize(int level) {
        switch (level) {
        case 1: return ISAL_DEF_LVL1_DEFAULT;
        case 2: return ISAL_DEF_LVL2_DEFAULT;
        case 3: return ISAL_DEF_LVL3_DEFAULT;
        default: throw std::invalid_argument("ISA-L's levels are 1 to 3");
        }
    }

    std::uint32_t level_;
    std::vector<unsigned char> levelBuffer_;
    std::unique_ptr<unsigned char[]> scratch_;
    std::size_t scratchSize_ = 0;
};

}  // namespace

std::unique_ptr<PieceDeflater> makeIsalDeflater(int level) { return std::make_unique<IsalDeflater>(level); }

}  // namespace vellora_render

/*
 * Compresses a whole stream in one call at libdeflate's level 12, appending to the caller's vector
 * and returning the data's Adler-32, with one compressor held for the deflater's lifetime.
 */
#include "renderer/imagefiles/png/libdeflate_whole.h"

#include <new>
#include <stdexcept>
#include <vector>

#include <libdeflate.h>

namespace vellora_render {

namespace {

class LibdeflateWhole final : public PieceDeflater {
public:
    LibdeflateWhole() : compressor_(libdeflate_alloc_compressor(12)) {
        if (compressor_ == nullptr) throw std::bad_alloc();
    }
    ~LibdeflateWhole() override { libdeflate_free_compressor(compressor_); }
    // The compressor is a raw owned pointer, so a copy would free it twice.
    LibdeflateWhole(const LibdeflateWhole &) = delete;
    LibdeflateWhole &operator=(const LibdeflateWhole &) = delete;

    std::uint32_t deflate(const std::vector<unsigned char> &bytes, bool last, std::vector<unsigned char> &out) override {
        // Checked before out is touched, so a refused piece leaves it as it was.
        if (!last) throw std::logic_error("libdeflate cannot end a piece that others follow");
        const std::size_t used = out.size();
        // Grown to the worst case behind the bytes already there, then cut back to what was
        // written.
        out.resize(used + libdeflate_deflate_compress_bound(compressor_, bytes.size()));
        const std::size_t size =
            libdeflate_deflate_compress(compressor_, bytes.data(), bytes.size(), out.data() + used, out.size() - used);
        // libdeflate returns 0 when the output does not fit, which the bound rules out.
        if (size == 0) throw std::logic_error("libdeflate overran its own bound");
        out.resize(used + size);
        return libdeflate_adler32(1, bytes.data(), bytes.size());
    }

private:
    libdeflate_compressor *compressor_;
};

}  // namespace

std::unique_ptr<PieceDeflater> makeLibdeflateWhole() { return std::make_unique<LibdeflateWhole>(); }

}  // namespace vellora_render

// The layout of a PNG file followed as its bytes go by, without keeping them: the signature, the
// header chunk first, then chunks up to the end chunk (IEND). Reading the standard input uses it to
// refuse what is no PNG file from its first 8 bytes, to bound the copy by what the header's image can
// need, and to see data after the end of the image; a named file is walked chunk by chunk for the
// last of these.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace vellora_render {

// The most bytes a PNG file of width x height pixels of bitsPerPixel bits can need, sizes beyond what
// the readers accept taken as the largest they accept (image_file.h). The pixels' bytes are stored
// as they are (deflate's stored blocks, the most an encoder has reason to write), with a filter byte
// and a byte of rounding for every row of every interlacing pass (at most 15/8 of the height plus 7
// rows in all, so 4 bytes a row of the image), 5 bytes for every block of 65535, the zlib header and
// check, an IDAT chunk's 12 bytes for every 1024 bytes of data, the signature, header and end chunks,
// and kOtherChunkBytes for palettes, profiles, text and chunks of other programs.
std::uint64_t largestPngFile(std::uint64_t width, std::uint64_t height, int bitsPerPixel);

constexpr std::uint64_t kOtherChunkBytes = std::uint64_t(64) << 20;

class PngChunkWalk {
public:
    // Takes the next bytes; returns how many of them belong to the image: all of them until the end
    // chunk is passed, fewer (then none) after it, or none after a fault.
    std::size_t take(const unsigned char *data, std::size_t size);

    // Bytes the walk need not see (the rest of a chunk's data and its check), to be passed over with
    // skip() rather than read.
    std::uint64_t skippable() const { return step_ == Step::Body ? left_ : 0; }
    void skip(std::uint64_t bytes) { take(nullptr, bytes); }

    bool ended() const { return step_ == Step::Ended; }
    // Why the bytes are no PNG file, or empty.
    const std::string &fault() const { return fault_; }
    // The bytes taken so far, and the most the image can need (largestPngFile): before the header, for
    // the largest image accepted.
    std::uint64_t taken() const { return taken_; }
    std::uint64_t bound() const { return bound_; }

private:
    enum class Step { Signature, ChunkStart, Header, Body, Ended, Fault };

    void startChunk();
    void readHeader();

    Step step_ = Step::Signature;
    unsigned char head_[13] = {};  // the signature, a chunk's length and type, or the header's data
    std::size_t have_ = 0;         // bytes of head_ filled
    std::uint64_t left_ = 0;       // bytes of the chunk still to pass over
    bool first_ = true;            // the next chunk is the first
    bool last_ = false;            // the chunk being passed over is the end chunk
    std::uint64_t taken_ = 0;
    std::uint64_t bound_ = largestPngFile(UINT64_MAX, UINT64_MAX, 64);
    std::string fault_;
};

// For a message: what follows the end of an image, from its first bytes and how many there are
// ("another PNG image", "3 bytes"), `more` when there are more than `count`.
std::string trailingDataSaid(const unsigned char *first, std::size_t firstSize, std::uint64_t count, bool more);

// What follows the end of the PNG image in the open file of fileSize bytes (trailingDataSaid), or
// empty when nothing does; a file that ends early or is no PNG file is the decoder's to refuse.
std::string pngTrailingData(int fd, std::uint64_t fileSize);

}  // namespace vellora_render

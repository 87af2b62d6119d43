/*
 * Follows a PNG from chunk to chunk to find where the image ends, without inflating data or
 * verifying checksums, and derives from its header a bound on the file's size. PngChunkWalk is a
 * state machine: take gathers the signature, chunk starts and header into head_, and startChunk
 * and readHeader choose the next step. pngTrailingData drives it over an open file, and
 * trailingDataSaid words what lies beyond the end.
 */
#include "renderer/imagefiles/png/png_chunk_walk.h"

#include <algorithm>
#include <cstring>

#include <unistd.h>

#include "renderer/imagefiles/image_file.h"

namespace vellora_render {

namespace {

const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::uint32_t kMaxChunkLength = 0x7FFFFFFF;

std::uint32_t bigEndian32(const unsigned char *p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

// Errs on the large side: an unknown colour type counts as four channels, while the depth is
// capped at 16, so the result never exceeds 64. Depth 8 with colour type 2 gives 24.
int bitsPerPixel(int depth, int colourType) {
    const int channels = colourType == 0 || colourType == 3 ? 1 : colourType == 4 ? 2 : colourType == 2 ? 3 : 4;
    return std::min(depth, 16) * channels;
}

}  // namespace

// Assumes incompressible data in stored blocks and small chunks. For 100 x 100 at 24 bits: 30000 +
// 400 + 16 = 30416 row bytes, 30427 with zlib's framing, 30787 with 12 bytes for each of 30
// chunks, then 45 for signature, IHDR and IEND, plus kOtherChunkBytes.
std::uint64_t largestPngFile(std::uint64_t width, std::uint64_t height, int bitsPerPixel) {
    const std::uint64_t side = static_cast<std::uint64_t>(kMaxImageSide);
    const std::uint64_t w = std::min(width, side), h = std::min(height, side);
    const std::uint64_t pixels = std::min(w * h, static_cast<std::uint64_t>(kMaxImagePixels));
    const std::uint64_t bits = static_cast<std::uint64_t>(std::clamp(bitsPerPixel, 1, 64));
    const std::uint64_t rows = (pixels * bits + 7) / 8 + 4 * h + 16;
    const std::uint64_t zlib = rows + 5 * (rows / 65535 + 1) + 6;
    const std::uint64_t chunks = zlib + 12 * (zlib / 1024 + 1);
    return 8 + 25 + 12 + chunks + kOtherChunkBytes;
}

// Returns how many bytes belonged to the image; fewer than size means the walk ended or failed
// there. Input may be split anywhere, since head_, have_ and left_ carry over between calls.
std::size_t PngChunkWalk::take(const unsigned char *data, std::size_t size) {
    std::size_t used = 0;
    while (used < size && step_ != Step::Ended && step_ != Step::Fault) {
        if (step_ == Step::Body) {
            const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(left_, size - used));
            left_ -= n;
            used += n;
            if (left_ == 0) step_ = last_ ? Step::Ended : Step::ChunkStart;
            continue;
        }
        // IHDR's data is 13 bytes; the signature and a chunk's length with its type are 8 each.
        const std::size_t need = step_ == Step::Header ? 13 : 8;
        const std::size_t n = std::min(need - have_, size - used);
        std::memcpy(head_ + have_, data + used, n);
        have_ += n;
        used += n;
        if (have_ < need) continue;
        have_ = 0;
        if (step_ == Step::Signature) {
            if (std::memcmp(head_, kSignature, 8) == 0) {
                step_ = Step::ChunkStart;
            } else {
                fault_ = "it is not a PNG file";
                step_ = Step::Fault;
            }
        } else if (step_ == Step::ChunkStart) {
            startChunk();
        } else {
            readHeader();
        }
    }
    taken_ += used;
    return used;
}

void PngChunkWalk::startChunk() {
    const std::uint32_t length = bigEndian32(head_);
    const bool header = std::memcmp(head_ + 4, "IHDR", 4) == 0;
    if (length > kMaxChunkLength) {
        fault_ = "a chunk claims " + std::to_string(length) + " bytes, more than a PNG chunk holds";
    } else if (first_ && (!header || length != 13)) {
        fault_ = "it does not start with a PNG header chunk (IHDR)";
    }
    if (!fault_.empty()) {
        step_ = Step::Fault;
        return;
    }
    if (first_) {
        step_ = Step::Header;
        return;
    }
    last_ = std::memcmp(head_ + 4, "IEND", 4) == 0;
    // Never zero, so even an empty IEND passes through Body, and the walk ends only after its
    // check.
    left_ = std::uint64_t(length) + 4;  // the data and its check
    step_ = Step::Body;
}

void PngChunkWalk::readHeader() {
    bound_ = largestPngFile(bigEndian32(head_), bigEndian32(head_ + 4), bitsPerPixel(head_[8], head_[9]));
    first_ = false;
    left_ = 4;
    step_ = Step::Body;
}

std::string trailingDataSaid(const unsigned char *first, std::size_t firstSize, std::uint64_t count, bool more) {
    if (firstSize >= 8 && std::memcmp(first, kSignature, 8) == 0) return "another PNG image follows the end of the first";
    return (more ? "more than " : "") + std::to_string(count) + (count == 1 && !more ? " byte follows" : " bytes follow") +
           " the end of the PNG image";
}

// Returns an empty string when nothing follows, and also when the walk faults, a read fails or the
// file stops before IEND is complete. pread leaves the descriptor's offset alone.
std::string pngTrailingData(int fd, std::uint64_t fileSize) {
    PngChunkWalk walk;
    unsigned char bytes[8];
    std::uint64_t at = 0;
    while (!walk.ended() && walk.fault().empty() && at < fileSize) {
        // Capped at the file's end, so a chunk claiming more than is there stops the loop with the
        // walk unended.
        if (const std::uint64_t skip = std::min(walk.skippable(), fileSize - at); skip > 0) {
            walk.skip(skip);
            at += skip;
            continue;
        }
        const ssize_t got = ::pread(fd, bytes, sizeof bytes, static_cast<off_t>(at));
        if (got <= 0) return "";
        at += walk.take(bytes, static_cast<std::size_t>(got));
    }
    if (!walk.ended() || at >= fileSize) return "";
    const ssize_t got = ::pread(fd, bytes, sizeof bytes, static_cast<off_t>(at));
    // If this read fails, the byte count is still reported; only a second PNG goes unrecognised.
    return trailingDataSaid(bytes, got > 0 ? static_cast<std::size_t>(got) : 0, fileSize - at, false);
}

}  // namespace vellora_render

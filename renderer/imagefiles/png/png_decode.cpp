#include "renderer/imagefiles/png/png_decode.h"

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include <png.h>
#include <sys/stat.h>

#include "renderer/imagefiles/input_error.h"
#include "renderer/imagefiles/png/png_chunk_walk.h"
#include "renderer/imagefiles/png/png_data_bound.h"
#include "renderer/imagefiles/png/png_plain_decode.h"
#include "renderer/imagefiles/sample_depth.h"

namespace vellora_render {

namespace {

// libpng reports an error by calling back and never returning: the call back keeps the text and jumps
// to the setjmp of the step that was running. Steps hold no object with a destructor of its own.
struct Jump {
    std::jmp_buf to;
    char message[256] = "";
};

extern "C" void keepErrorAndJump(png_structp png, png_const_charp text) {
    Jump *jump = static_cast<Jump *>(png_get_error_ptr(png));
    std::snprintf(jump->message, sizeof jump->message, "%s", text);
    std::longjmp(jump->to, 1);
}

// libpng's own reader says only "Read Error" when the file ends early.
extern "C" void readOrSayWhy(png_structp png, png_bytep data, png_size_t size) {
    std::FILE *file = static_cast<std::FILE *>(png_get_io_ptr(png));
    if (std::fread(data, 1, size, file) == size) return;
    png_error(png, std::ferror(file) ? std::strerror(errno) : "the file ends before its image does");
}

// A warning does not stop the read (an sRGB profile libpng thinks wrong, a chunk it skips).
extern "C" void ignoreWarning(png_structp, png_const_charp) {}

class Reader {
public:
    explicit Reader(const std::string &path) : path_(path) {
        file_ = std::fopen(path.c_str(), "rb");
        if (file_ == nullptr) fail(std::strerror(errno));
        png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, &jump_, keepErrorAndJump, ignoreWarning);
        if (png_ != nullptr) info_ = png_create_info_struct(png_);
        if (info_ == nullptr) fail("out of memory");
    }
    ~Reader() {
        png_destroy_read_struct(&png_, &info_, nullptr);
        if (file_ != nullptr) std::fclose(file_);
    }
    Reader(const Reader &) = delete;
    Reader &operator=(const Reader &) = delete;

    void readInfo() {
        if (setjmp(jump_.to) != 0) fail(jump_.message);
        png_set_read_fn(png_, file_, readOrSayWhy);
        png_read_info(png_, info_);
    }

    // Palettes, grey below 8 bits and transparency become channels of 8 bits; 16 bits stay.
    void expand() {
        if (setjmp(jump_.to) != 0) fail(jump_.message);
        png_set_expand(png_);
        const unsigned short one = 1;
        const bool littleEndian = *reinterpret_cast<const unsigned char *>(&one) == 1;
        if (png_get_bit_depth(png_, info_) == 16 && littleEndian) png_set_swap(png_);  // files are big-endian
        png_set_interlace_handling(png_);
        png_read_update_info(png_, info_);
    }

    void readRows(png_bytep *rows) {
        if (setjmp(jump_.to) != 0) fail(jump_.message);
        png_read_image(png_, rows);
        png_read_end(png_, nullptr);
    }

    // Before anything the size of the image is allocated: refused when the file is too small to
    // hold the pixels its header claims.
    void requireRoomForPixels() const {
        struct stat status {};
        if (::fstat(fileno(file_), &status) != 0) fail(std::strerror(errno));
        const int bits = png_get_bit_depth(png_, info_) * png_get_channels(png_, info_);
        const std::string shortfall = pngDataShortfall(static_cast<std::uint64_t>(status.st_size),
                                                       png_get_image_width(png_, info_),
                                                       png_get_image_height(png_, info_), bits);
        if (!shortfall.empty()) fail(shortfall);
    }

    // A second image piped in after the first, or anything else after the end chunk, would be
    // ignored without a word by both decoders.
    void requireNothingAfterEnd() const {
        struct stat status {};
        if (::fstat(fileno(file_), &status) != 0) fail(std::strerror(errno));
        const std::string trailing = pngTrailingData(fileno(file_), static_cast<std::uint64_t>(status.st_size));
        if (!trailing.empty()) fail(trailing + "; one file holds one image");
    }

    FileHeader header() const {
        FileHeader header;
        header.width = png_get_image_width(png_, info_);
        header.height = png_get_image_height(png_, info_);
        header.channels = png_get_channels(png_, info_);
        header.moreThanEightBits = png_get_bit_depth(png_, info_) > 8;
        return header;
    }
    // Before expand(): the channels the expansion will make.
    int expandedChannels() const {
        const int type = png_get_color_type(png_, info_);
        const bool transparency = png_get_valid(png_, info_, PNG_INFO_tRNS) != 0;
        if (type == PNG_COLOR_TYPE_PALETTE) return transparency ? 4 : 3;
        return png_get_channels(png_, info_) + (transparency ? 1 : 0);
    }
    std::size_t rowBytes() const { return png_get_rowbytes(png_, info_); }

    [[noreturn]] void fail(const std::string &why) const { throw InputError("cannot read " + path_ + ": " + why); }

private:
    std::string path_;
    std::FILE *file_ = nullptr;
    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
    Jump jump_;
};

}  // namespace

bool hasPngSignature(const std::string &path) {
    unsigned char signature[8] = {};
    std::FILE *file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return false;
    const std::size_t got = std::fread(signature, 1, sizeof signature, file);
    std::fclose(file);
    return got == sizeof signature && png_sig_cmp(signature, 0, sizeof signature) == 0;
}

FileHeader decodePngHeader(const std::string &path) {
    Reader reader(path);
    reader.readInfo();
    reader.requireRoomForPixels();
    reader.requireNothingAfterEnd();
    FileHeader header = reader.header();
    header.channels = reader.expandedChannels();
    return header;
}

DecodedImage decodePng(const std::string &path, bool sixteen) {
    DecodedImage plain;
    if (decodePlainPng(path, sixteen, &plain)) return plain;
    Reader reader(path);
    reader.readInfo();
    reader.requireRoomForPixels();
    reader.expand();
    const FileHeader header = reader.header();
    DecodedImage image;
    image.width = static_cast<int>(header.width);
    image.height = static_cast<int>(header.height);
    image.channels = header.channels;
    image.alphaChannel = image.channels == 2 ? 1 : image.channels == 4 ? 3 : -1;
    image.sixteen = header.moreThanEightBits;
    image.allocate();
    std::vector<png_bytep> rows(static_cast<std::size_t>(image.height));
    for (std::size_t y = 0; y < rows.size(); ++y) rows[y] = image.samples.get() + y * reader.rowBytes();
    reader.readRows(rows.data());
    if (image.sixteen == sixteen) return image;

    DecodedImage converted;
    converted.width = image.width;
    converted.height = image.height;
    converted.channels = image.channels;
    converted.alphaChannel = image.alphaChannel;
    converted.sixteen = sixteen;
    converted.allocate();
    if (sixteen)
        widenSamples(image.samples8(), image.sampleCount(), reinterpret_cast<unsigned short *>(converted.samples.get()));
    else
        narrowSamples(image.samples16(), image.sampleCount(), converted.samples.get());
    return converted;
}

}  // namespace vellora_render

#include "renderer/imagefiles/oiio/module/tiff_data_check.h"

#include <cstdarg>
#include <cstdint>
#include <memory>

#include <sys/stat.h>
#include <tiffio.h>

namespace vellora_render {

namespace {

// libtiff's complaints would go to the standard error; the image library reports the file's faults.
extern "C" int keepQuiet(TIFF *, void *, const char *, const char *, va_list) { return 1; }

struct TiffCloser {
    void operator()(TIFF *tiff) const { TIFFClose(tiff); }
};

// The most one byte of a strip can decompress to, for the schemes whose bound is known: stored
// bytes are the pixels, a deflate repeat of 258 bytes costs at least two bits, a PackBits run of 128
// bytes at least two bytes. 0 for the others, whose strips are only checked to lie in the file.
std::uint64_t expansionBound(std::uint16_t compression) {
    switch (compression) {
    case COMPRESSION_NONE: return 1;
    case COMPRESSION_ADOBE_DEFLATE:
    case COMPRESSION_DEFLATE: return 1032;
    case COMPRESSION_PACKBITS: return 64;
    default: return 0;
    }
}

std::string describe(const char *kind, std::uint32_t index, std::uint32_t count, const std::string &what) {
    return std::string(kind) + " " + std::to_string(index + 1) + " of " + std::to_string(count) + " " + what;
}

// The decoded bytes of strip or tile i: the last strip holds only the rows left.
std::uint64_t decodedSize(TIFF *tiff, std::uint32_t i, std::uint32_t stripsPerPlane) {
    if (TIFFIsTiled(tiff)) return TIFFTileSize64(tiff);
    std::uint32_t height = 0, rowsPerStrip = 0;
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
    if (rowsPerStrip == 0 || rowsPerStrip > height) rowsPerStrip = height;
    const std::uint32_t row = (i % stripsPerPlane) * rowsPerStrip;
    const std::uint32_t rows = height - row < rowsPerStrip ? height - row : rowsPerStrip;
    return TIFFVStripSize64(tiff, rows);
}

}  // namespace

std::string tiffDataShortfall(const std::string &path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return "";
    const std::uint64_t fileSize = static_cast<std::uint64_t>(status.st_size);
    const std::unique_ptr<TIFFOpenOptions, void (*)(TIFFOpenOptions *)> options(TIFFOpenOptionsAlloc(),
                                                                                TIFFOpenOptionsFree);
    if (!options) return "";
    TIFFOpenOptionsSetErrorHandlerExtR(options.get(), keepQuiet, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options.get(), keepQuiet, nullptr);
    const std::unique_ptr<TIFF, TiffCloser> tiff(TIFFOpenExt(path.c_str(), "r", options.get()));
    if (!tiff) return "";
    const bool tiled = TIFFIsTiled(tiff.get()) != 0;
    const char *kind = tiled ? "tile" : "strip";
    const std::uint32_t count = tiled ? TIFFNumberOfTiles(tiff.get()) : TIFFNumberOfStrips(tiff.get());
    std::uint16_t planar = PLANARCONFIG_CONTIG, samples = 1, compression = COMPRESSION_NONE;
    TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_COMPRESSION, &compression);
    const std::uint32_t perPlane = planar == PLANARCONFIG_SEPARATE && samples > 0 ? count / samples : count;
    const std::uint64_t bound = expansionBound(compression);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint64_t offset = TIFFGetStrileOffset(tiff.get(), i), bytes = TIFFGetStrileByteCount(tiff.get(), i);
        if (offset == 0 || bytes == 0) return describe(kind, i, count, "is missing");
        if (offset > fileSize || bytes > fileSize - offset)
            return describe(kind, i, count,
                            "runs past the end of the file (to byte " + std::to_string(offset + bytes) + " of " +
                                std::to_string(fileSize) + ")");
        const std::uint64_t needed = decodedSize(tiff.get(), i, perPlane > 0 ? perPlane : 1);
        if (bound > 0 && bytes < needed / bound)
            return describe(kind, i, count,
                            "holds " + std::to_string(bytes) + " bytes, too few for the " + std::to_string(needed) +
                                " bytes of pixels it stands for");
    }
    return "";
}

}  // namespace vellora_render

// The tool's own PNG reading and writing held against the general image library, which read and
// wrote every PNG before: the same samples from every kind of PNG file, and files of ours that it
// decodes to the samples we encoded.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <OpenImageIO/imageio.h>
#include <png.h>
#include <zlib.h>

#include "tool_process.h"
#include "renderer/imagefiles/png/png_plain_decode.h"
#include "renderer/imagefiles/png/png_decode.h"
#include "renderer/imagefiles/png/png_encode.h"
#include "renderer/imagefiles/png_rows/png_paeth.h"

namespace {

using vellora_cli_tests::TempDir;
using vellora_render::DecodedImage;

// One PNG file to generate, with what is expected of it: plain is the result decodePlainPng must
// return. Entries that leave out the last three fields get a 37x11 picture and let libpng choose
// the filters. In the tables here, plain is true for grey or RGB, with or without alpha, at 8 or
// 16 bits, when the file is neither interlaced nor given a transparent colour.
struct Variant {
    const char *label;
    int colorType, bitDepth;
    bool transparency, interlaced;
    bool plain;  // read in one pass of our own; the rest through libpng
    int width = 37, height = 11;
    int filters = PNG_ALL_FILTERS;  // the row filters libpng may choose from
};

// A file of the variant through libpng itself, every byte of its rows varied.
void writeVariant(const std::string &path, const Variant &v) {
    // ASSERT_NE returns from the function on failure, which is why writeVariant returns void;
    // callers then find no new file at the path.
    std::FILE *file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, file);
    png_set_IHDR(png, info, v.width, v.height, v.bitDepth, v.colorType,
                 v.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // A mask with a single bit leaves libpng no choice, which is how the filter test gets the same
    // filter on every row.
    png_set_filter(png, 0, v.filters);
    // Below 8 bits the palette has an entry for every index the depth can hold, 4 for 2 bits. At 8
    // bits it has 16, and the indices are reduced to fit when the rows are filled.
    const int entries = v.bitDepth < 8 ? 1 << v.bitDepth : 16;
    if (v.colorType == PNG_COLOR_TYPE_PALETTE) {
        std::vector<png_color> palette;
        for (int i = 0; i < entries; ++i)
            palette.push_back(png_color{static_cast<png_byte>(i * 15), static_cast<png_byte>(255 - i * 9),
                                        static_cast<png_byte>(i * 77)});
        png_set_PLTE(png, info, palette.data(), entries);
        std::vector<png_byte> alpha;
        // The alpha wraps past 255, so values are mixed: entry 0 is fully transparent, entry 6 has
        // 240 and entry 7 has 280 - 256 = 24.
        for (int i = 0; i < entries; ++i) alpha.push_back(static_cast<png_byte>(i * 40));
        if (v.transparency) png_set_tRNS(png, info, alpha.data(), entries, nullptr);
    } else if (v.transparency) {
        // Without a palette, transparency is one key value. libpng writes the grey field for grey
        // files and the three colour fields for RGB, so one key serves both.
        png_color_16 key{};
        key.gray = 3;
        key.red = 17;
        key.green = 34;
        key.blue = 51;
        png_set_tRNS(png, info, nullptr, 0, &key);
    }
    png_write_info(png, info);
    // Adam7 takes 7 passes. Every full row is handed over in each of them, and libpng picks out
    // the pixels that belong to the pass.
    const int passes = v.interlaced ? png_set_interlace_handling(png) : 1;
    // Asked of libpng rather than computed, because pixels can be smaller than a byte: 37 pixels
    // of 1 bit take 5 bytes, and 37 of 16-bit RGBA take 296.
    std::vector<png_byte> row(png_get_rowbytes(png, info));
    for (int pass = 0; pass < passes; ++pass)
        for (int y = 0; y < v.height; ++y) {
            // Depends on the row and byte position alone, never on the pass; otherwise the passes
            // of an interlaced file would come from different pictures.
            for (std::size_t b = 0; b < row.size(); ++b) row[b] = static_cast<png_byte>(y * 53 + b * 29 + (b % 7) * 11);
            // Keeps 8-bit indices inside the 16 palette entries: 200 becomes 8. Smaller depths
            // cannot hold an index beyond their palette.
            if (v.colorType == PNG_COLOR_TYPE_PALETTE && v.bitDepth == 8)
                for (png_byte &b : row) b %= entries;
            // The byte pattern need not hit the key colour by itself, so the first pixel of row 2
            // is set to it. At least one pixel must then read as transparent.
            if (v.transparency && v.colorType == PNG_COLOR_TYPE_RGB && y == 2) {
                row[0] = 17, row[1] = 34, row[2] = 51;  // one pixel of the transparent colour
            }
            png_write_row(png, row.data());
        }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    // libpng only borrows the file, so it is closed here, after png_write_end. Until then the last
    // bytes may still sit in the stdio buffer.
    std::fclose(file);
}

// What the general library reads: channels, alpha channel and samples at 8 or 16 bits.
struct Reference {
    // An alpha of -1 means no alpha channel. Samples are held as 16-bit values at either depth, so
    // one vector type serves every comparison.
    int channels = 0, alpha = -1;
    std::vector<std::uint16_t> samples;
};

Reference referenceRead(const std::string &path, bool sixteen) {
    OIIO::ImageSpec config;
    // Without this the library multiplies colour by alpha as it reads, and files with partial
    // alpha would not give back their stored samples.
    config.attribute("oiio:UnassociatedAlpha", 1);
    std::unique_ptr<OIIO::ImageInput> in = OIIO::ImageInput::open(path, &config);
    Reference ref;
    // A file that does not open gives 0 channels and no samples, so the caller's comparisons fail
    // with their label instead of crashing.
    if (!in) return ref;
    const OIIO::ImageSpec &spec = in->spec();
    ref.channels = spec.nchannels;
    ref.alpha = spec.alpha_channel;
    const std::size_t count = static_cast<std::size_t>(spec.width) * spec.height * spec.nchannels;
    if (sixteen) {
        ref.samples.resize(count);
        // The library converts to the type asked for, so an 8-bit file read here arrives spread
        // over 16 bits, with 255 as 65535.
        in->read_image(0, 0, 0, spec.nchannels, OIIO::TypeDesc::UINT16, ref.samples.data());
    } else {
        std::vector<std::uint8_t> bytes(count);
        in->read_image(0, 0, 0, spec.nchannels, OIIO::TypeDesc::UINT8, bytes.data());
        // Widened without scaling: a byte of 200 stays 200, as in samplesOf.
        ref.samples.assign(bytes.begin(), bytes.end());
    }
    return ref;
}

// Brings a decoded picture into the form of Reference. The sixteen flag selects the accessor that
// matches how the samples are stored.
std::vector<std::uint16_t> samplesOf(const DecodedImage &image) {
    if (image.sixteen) return std::vector<std::uint16_t>(image.samples16(), image.samples16() + image.sampleCount());
    return std::vector<std::uint16_t>(image.samples8(), image.samples8() + image.sampleCount());
}

TEST(PngDecodeEncode, EveryKindOfPngReadsAsTheImageLibraryReadsIt) {
    const Variant variants[] = {
        {"palette", PNG_COLOR_TYPE_PALETTE, 8, false, false, false},
        {"palette with transparency", PNG_COLOR_TYPE_PALETTE, 8, true, false, false},
        {"palette of 2 bits", PNG_COLOR_TYPE_PALETTE, 2, false, false, false},
        {"grey of 1 bit", PNG_COLOR_TYPE_GRAY, 1, false, false, false},
        {"grey of 2 bits", PNG_COLOR_TYPE_GRAY, 2, false, false, false},
        {"grey of 4 bits", PNG_COLOR_TYPE_GRAY, 4, false, false, false},
        {"grey", PNG_COLOR_TYPE_GRAY, 8, false, false, true},
        {"grey with a transparent value", PNG_COLOR_TYPE_GRAY, 8, true, false, false},
        {"grey of 16 bits, every value", PNG_COLOR_TYPE_GRAY, 16, false, false, true, 256, 256},
        {"grey and alpha", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, false, true},
        {"grey and alpha of 16 bits", PNG_COLOR_TYPE_GRAY_ALPHA, 16, false, false, true},
        {"RGB", PNG_COLOR_TYPE_RGB, 8, false, false, true},
        {"RGB with a transparent colour", PNG_COLOR_TYPE_RGB, 8, true, false, false},
        {"RGB of 16 bits", PNG_COLOR_TYPE_RGB, 16, false, false, true},
        {"RGBA", PNG_COLOR_TYPE_RGBA, 8, false, false, true},
        {"RGBA of 16 bits", PNG_COLOR_TYPE_RGBA, 16, false, false, true},
        {"RGB interlaced", PNG_COLOR_TYPE_RGB, 8, false, true, false},
        {"RGBA of 16 bits interlaced", PNG_COLOR_TYPE_RGBA, 16, false, true, false},
    };
    TempDir dir;
    for (const Variant &v : variants) {
        const std::string path = dir.file("variant.png");
        writeVariant(path, v);
        ASSERT_TRUE(vellora_render::hasPngSignature(path)) << v.label;
        const vellora_render::FileHeader header = vellora_render::decodePngHeader(path);
        // Only 16-bit files count as more than eight bits; depths of 1, 2 and 4 must report false,
        // just as 8 does.
        EXPECT_EQ(header.moreThanEightBits, v.bitDepth == 16) << v.label;
        for (bool sixteen : {false, true}) {
            const Reference ref = referenceRead(path, sixteen);
            const DecodedImage ours = vellora_render::decodePng(path, sixteen);
            // The header alone must already give the channel count that decoding ends with: a
            // palette file is compared by its expanded colours, not by its single index.
            EXPECT_EQ(header.channels, ref.channels) << v.label;
            EXPECT_EQ(ours.channels, ref.channels) << v.label;
            EXPECT_EQ(ours.alphaChannel, ref.alpha) << v.label;
            EXPECT_EQ(ours.width, v.width) << v.label;
            EXPECT_EQ(samplesOf(ours), ref.samples) << v.label << (sixteen ? ", read as 16 bits" : ", read as 8 bits");
            DecodedImage plain;
            // Checks which files the one-pass reader accepts. For the others it must return false
            // rather than throw, even though decodePng has just read the same file.
            EXPECT_EQ(vellora_render::decodePlainPng(path, sixteen, &plain), v.plain) << v.label;
        }
    }
}

// Each of the five row filters alone on every row, for one, four and eight bytes a pixel, read as
// 8 and as 16 bits: our one-pass reader undoes each as the image library does. An 8-bit file read as
// 8 bits is undone with each row moved up over the type bytes before it, by more than a vector's
// width in the lower rows of the taller picture.
TEST(PngDecodeEncode, EachRowFilterIsUndoneAsTheImageLibraryDoes) {
    const std::pair<const char *, int> filters[] = {{"none", PNG_FILTER_NONE}, {"sub", PNG_FILTER_SUB},
                                                    {"up", PNG_FILTER_UP}, {"average", PNG_FILTER_AVG},
                                                    {"paeth", PNG_FILTER_PAETH}};
    TempDir dir;
    for (const auto &[name, filter] : filters) {
        // The loop variable is a copy, so its filter can be set below. In the tall pictures the
        // last row has 90 (grey) and 70 (RGBA) type bytes up to and including its own, against 11
        // at the default height.
        for (Variant v : {Variant{"grey", PNG_COLOR_TYPE_GRAY, 8, false, false, true},
                          Variant{"RGBA", PNG_COLOR_TYPE_RGBA, 8, false, false, true},
                          Variant{"RGBA of 16 bits", PNG_COLOR_TYPE_RGBA, 16, false, false, true},
                          Variant{"tall grey", PNG_COLOR_TYPE_GRAY, 8, false, false, true, 67, 90},
                          Variant{"tall RGBA", PNG_COLOR_TYPE_RGBA, 8, false, false, true, 23, 70}}) {
            v.filters = filter;
            const std::string path = dir.file("filtered.png");
            writeVariant(path, v);
            for (bool sixteen : {false, true}) {
                const std::string what = std::string(v.label) + ", " + name + (sixteen ? ", as 16 bits" : ", as 8 bits");
                const Reference ref = referenceRead(path, sixteen);
                DecodedImage plain;
                // Asserted, because a refusal would leave no samples to compare.
                ASSERT_TRUE(vellora_render::decodePlainPng(path, sixteen, &plain)) << what;
                EXPECT_EQ(samplesOf(plain), ref.samples) << what;
            }
        }
    }
}

// The predictor as the PNG format defines it, against ours on every input.
TEST(PngDecodeEncode, ThePaethPredictorIsTheFormatsOnEveryInput) {
    // All 16,777,216 combinations. ASSERT_EQ stops at the first mismatch, so a wrong predictor
    // does not flood the output with failures.
    for (int a = 0; a < 256; ++a)
        for (int b = 0; b < 256; ++b)
            for (int c = 0; c < 256; ++c) {
                // p runs from -255 to 510, so the arithmetic has to be done in int and not in
                // bytes.
                const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
                // Ties go to a, then b, then c, and the order matters. For a = 11, b = 8, c = 10,
                // p is 9 and the distances are 2, 1 and 1: b and c tie, and the answer is b, 8.
                const int want = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
                ASSERT_EQ(vellora_render::paethPredictor(a, b, c), want) << a << ", " << b << ", " << c;
            }
}

TEST(PngDecodeEncode, DamagedFilesAreRefusedWithLibpngsReason) {
    TempDir dir;
    writeVariant(dir.file("whole.png"), Variant{"RGB", PNG_COLOR_TYPE_RGB, 8, false, false, true, 64, 64});
    std::FILE *whole = std::fopen(dir.file("whole.png").c_str(), "rb");
    std::vector<char> bytes(1 << 16);
    // 64 rows of 193 bytes are 12,352 before compression, so the whole file fits in the
    // 65,536-byte buffer, which is then cut to what was read.
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), whole));
    std::fclose(whole);
    struct Damage {
        const char *label;
        std::size_t keep;  // bytes kept from the start
        std::size_t flip;  // a byte inverted, 0 for none
    };
    // The signature takes bytes 0 to 7, and the width sits at 16 to 19. Keeping 20 bytes ends the
    // file right after the width; inverting byte 18 turns a width of 64 into 65344 and breaks the
    // header's CRC. Image data starts at byte 41, so byte 60 lies inside the compressed pixels.
    const Damage damages[] = {{"cut in the header", 20, 0}, {"cut in the pixels", bytes.size() / 2, 0},
                              {"a header byte changed", bytes.size(), 18}, {"a pixel byte changed", bytes.size(), 60}};
    for (const Damage &d : damages) {
        std::vector<char> damaged(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(d.keep));
        if (d.flip) damaged[d.flip] = static_cast<char>(~damaged[d.flip]);
        const std::string path = dir.file("damaged.png");
        std::FILE *out = std::fopen(path.c_str(), "wb");
        std::fwrite(damaged.data(), 1, damaged.size(), out);
        std::fclose(out);
        DecodedImage plain;
        // The one-pass reader only declines a damaged file; the message for the user has to come
        // from decodePng, called next.
        EXPECT_FALSE(vellora_render::decodePlainPng(path, false, &plain)) << d.label;
        try {
            vellora_render::decodePng(path, false);
            ADD_FAILURE() << d.label << ": read without complaint";
        } catch (const std::exception &e) {
            EXPECT_EQ(std::string(e.what()).rfind("cannot read " + path + ": ", 0), 0u) << d.label << ": " << e.what();
            // The prefix by itself is not enough: some reason must follow it.
            EXPECT_GT(std::string(e.what()).size(), ("cannot read " + path + ": ").size()) << d.label;
        }
    }
}

// Every chunk's CRC checked with zlib's CRC-32, not the one the encoder uses: decoders differ in the
// chunks they check (libpng reads no further than the image data).
bool chunkCrcsHold(const std::string &path, std::string *bad) {
    // Walks the chunks from the signature to the end of the file. bad is set only on a CRC
    // mismatch, so a false result with an empty name means that the chunks did not end exactly at
    // the end of the file.
    std::FILE *file = std::fopen(path.c_str(), "rb");
    std::vector<unsigned char> d;
    // c is an int so that a byte of 0xFF stays distinct from EOF.
    for (int c; (c = std::fgetc(file)) != EOF;) d.push_back(static_cast<unsigned char>(c));
    std::fclose(file);
    auto be32 = [&d](std::size_t at) {
        // PNG stores its numbers with the high byte first. Each byte is widened before the shift,
        // so a high byte of 128 or more does not land in the sign bit of an int.
        return (std::uint32_t(d[at]) << 24) | (std::uint32_t(d[at + 1]) << 16) | (std::uint32_t(d[at + 2]) << 8) | d[at + 3];
    };
    std::size_t at = 8;
    // 12 bytes is the smallest chunk: length, type and CRC with no data.
    while (at + 12 <= d.size()) {
        const std::uint32_t length = be32(at);
        // The CRC covers the type and the data but not the length field, hence 4 + length from at
        // + 4. For the header chunk, at is 8 and the length 13: the CRC is at 29 and the next
        // chunk at 33.
        const uLong crc = crc32(crc32(0L, Z_NULL, 0), &d[at + 4], 4 + length);
        if (crc != be32(at + 8 + length)) {
            *bad = std::string(reinterpret_cast<const char *>(&d[at + 4]), 4);
            return false;
        }
        at += 12 + length;
    }
    return at == d.size();
}

struct Encoding {
    const char *label;
    int width, height, channels;
    bool sixteen;
};

// Samples that exercise every filter: gradients, edges and noise, in every channel.
std::vector<std::uint16_t> encodingSamples(const Encoding &e) {
    std::vector<std::uint16_t> samples;
    std::uint32_t state = 12345;
    for (int y = 0; y < e.height; ++y)
        for (int x = 0; x < e.width; ++x)
            for (int c = 0; c < e.channels; ++c) {
                // A fixed start and wrapping 32-bit arithmetic give the same noise in every run.
                // The state advances for smooth samples too, so the noise at a position does not
                // depend on the pattern around it.
                state = state * 1664525u + 1013904223u;
                const unsigned smooth = static_cast<unsigned>(x * 97 + y * 31 + c * 5000);
                // Blocks of 9x5 pixels, every third one along a row or column being noise from the
                // upper half of the state, the less regular one. At x = 9, y = 0, c = 0 the block
                // is smooth: 873 * 41 = 35793, kept whole at 16 bits and cut to 209 at 8.
                const unsigned v = (x / 9 + y / 5) % 3 == 0 ? state >> 16 : smooth * 41;
                samples.push_back(static_cast<std::uint16_t>(e.sixteen ? v & 0xFFFF : v & 0xFF));
            }
    return samples;
}

TEST(PngDecodeEncode, FilesWeEncodeDecodeToTheSamplesGiven) {
    const Encoding encodings[] = {
        {"RGBA", 53, 17, 4, false},       {"RGBA of 16 bits", 53, 17, 4, true},
        {"grey matte", 41, 23, 1, false}, {"grey matte of 16 bits", 41, 23, 1, true},
        {"one pixel", 1, 1, 4, false},    {"several IDAT chunks, two pieces", 1024, 512, 4, true},
    };
    TempDir dir;
    for (const Encoding &e : encodings) {
        const std::vector<std::uint16_t> samples = encodingSamples(e);
        vellora_render::EncodeSpec spec;
        spec.width = e.width;
        spec.height = e.height;
        spec.channels = e.channels;
        spec.sixteen = e.sixteen;
        const std::size_t rowSamples = static_cast<std::size_t>(e.width) * e.channels;
        // The encoder asks for rows by number and supplies the buffer. The callback only reads the
        // shared samples and keeps no position, so rows may be requested in any order. It captures
        // by reference, so samples must outlive the encoding.
        const vellora_render::RowFill rows = [&](int y, void *to) {
            for (std::size_t i = 0; i < rowSamples; ++i) {
                const std::uint16_t v = samples[y * rowSamples + i];
                // The buffer's element type follows spec.sixteen: two bytes a sample in the
                // machine's own order, or one byte.
                if (e.sixteen) static_cast<std::uint16_t *>(to)[i] = v;
                else static_cast<std::uint8_t *>(to)[i] = static_cast<std::uint8_t>(v);
            }
        };
        // Each pair is a compression level and whether the work may be spread over threads. All of
        // them must decode to the same samples, though their bytes may differ.
        const std::pair<vellora_render::PngCompression, bool> ways[] = {
            {vellora_render::PngCompression::Fast, true},
            {vellora_render::PngCompression::Fast, false},
            {vellora_render::PngCompression::Small, true}};
        for (const auto &[level, spread] : ways) {
            const std::string path = dir.file("encoded.png");
            std::FILE *file = std::fopen(path.c_str(), "wb");
            vellora_render::encodePng(spec, rows, level, spread,
                                      [file](const void *data, std::size_t size) { std::fwrite(data, 1, size, file); });
            // Closed before anything reads the path back, because the last pieces may still be
            // buffered.
            std::fclose(file);
            const std::string how = std::string(level == vellora_render::PngCompression::Fast ? ", fast" : ", small") +
                                    (spread ? "" : ", on one thread");
            std::string bad;
            EXPECT_TRUE(chunkCrcsHold(path, &bad)) << e.label << how << ": the CRC of " << bad;
            const Reference ref = referenceRead(path, e.sixteen);
            EXPECT_EQ(ref.channels, e.channels) << e.label;
            // Four channels put alpha at index 3; a matte has a single channel and must not be
            // taken for alpha.
            EXPECT_EQ(ref.alpha, e.channels == 4 ? 3 : -1) << e.label;
            EXPECT_EQ(ref.samples, samples) << e.label << how;
            // Small tries every filter on every row: our own one-pass reader undoes them all.
            DecodedImage ours;
            ASSERT_TRUE(vellora_render::decodePlainPng(path, e.sixteen, &ours)) << e.label << how;
            EXPECT_EQ(samplesOf(ours), samples) << e.label << how;
        }
    }
}

}  // namespace

// Input files whose header claims more pixels than the file holds: refused from the header, naming
// the file, before the claimed image is allocated; never rendered as if the missing pixels were zeros.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include <tiffio.h>
#include <unistd.h>
#include <zlib.h>

#include "test_images.h"
#include "tool_process.h"

namespace {

using vellora_cli_tests::runTool;
using vellora_cli_tests::TempDir;
using vellora_cli_tests::ToolResult;

void put32(std::string &out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xFF);
}

void chunk(std::string &png, const char *type, const std::string &data) {
    put32(png, static_cast<std::uint32_t>(data.size()));
    const std::string typed = type + data;
    png += typed;
    put32(png, static_cast<std::uint32_t>(
                   crc32(0, reinterpret_cast<const Bytef *>(typed.data()), static_cast<uInt>(typed.size()))));
}

// A PNG whose header claims side x side RGBA pixels while its data is 100 deflated zeros.
void writeTinyPng(const std::string &path, std::uint32_t side, int bits) {
    std::string header;
    put32(header, side);
    put32(header, side);
    header += {static_cast<char>(bits), 6, 0, 0, 0};
    std::vector<Bytef> data(compressBound(100));
    uLongf size = static_cast<uLongf>(data.size());
    const std::vector<Bytef> zeros(100, 0);
    ASSERT_EQ(compress(data.data(), &size, zeros.data(), static_cast<uLong>(zeros.size())), Z_OK);
    std::string png("\x89PNG\r\n\x1a\n", 8);
    chunk(png, "IHDR", header);
    chunk(png, "IDAT", std::string(reinterpret_cast<const char *>(data.data()), size));
    chunk(png, "IEND", "");
    std::ofstream(path, std::ios::binary) << png;
}

// An RGB TIFF of 8 bits whose header claims width x height pixels in strips of rowsPerStrip rows,
// of which only the first `written` strips are written; `deflated` stores each as the deflate of a
// single row of zeros.
void writeShortTiff(const std::string &path, std::uint32_t width, std::uint32_t height, std::uint32_t rowsPerStrip,
                    std::uint32_t written, bool deflated) {
    TIFF *tiff = TIFFOpen(path.c_str(), "w");
    ASSERT_NE(tiff, nullptr);
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, rowsPerStrip);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, deflated ? COMPRESSION_ADOBE_DEFLATE : COMPRESSION_NONE);
    const std::vector<unsigned char> row(static_cast<std::size_t>(width) * 3, 0);
    std::vector<Bytef> packed(compressBound(static_cast<uLong>(row.size())));
    uLongf packedSize = static_cast<uLongf>(packed.size());
    ASSERT_EQ(compress(packed.data(), &packedSize, row.data(), static_cast<uLong>(row.size())), Z_OK);
    for (std::uint32_t s = 0; s < written; ++s) {
        if (deflated) {
            ASSERT_GE(TIFFWriteRawStrip(tiff, s, packed.data(), static_cast<tmsize_t>(packedSize)), 0);
        } else {
            const std::vector<unsigned char> strip(row.size() * rowsPerStrip, 0);
            ASSERT_GE(TIFFWriteEncodedStrip(tiff, s, const_cast<unsigned char *>(strip.data()),
                                            static_cast<tmsize_t>(strip.size())),
                      0);
        }
    }
    TIFFClose(tiff);
}

void cutToHalf(const std::string &path) {
    std::ifstream whole(path, std::ios::binary | std::ios::ate);
    const long long size = static_cast<long long>(whole.tellg());
    ASSERT_EQ(::truncate(path.c_str(), size / 2), 0);
}

TEST(DamagedInput, FilesClaimingMorePixelsThanTheyHoldAreRefusedFromTheHeader) {
    TempDir dir;
    writeTinyPng(dir.file("claims8.png"), 16384, 8);
    writeTinyPng(dir.file("claims16.png"), 16384, 16);
    writeShortTiff(dir.file("missing_strips.tif"), 64, 16384, 16, 2, false);
    writeShortTiff(dir.file("short_strip.tif"), 16384, 16384, 16384, 1, true);
    ASSERT_TRUE(vellora_cli_tests::writeImage(dir.file("cut.tif"), vellora_cli_tests::noiseImage(64, 64, 3, 8)));
    cutToHalf(dir.file("cut.tif"));
    const struct {
        std::string name, says;
    } rows[] = {
        {"claims8.png", "bytes cannot hold the 16384 x 16384 pixels its header claims"},
        {"claims16.png", "bytes cannot hold the 16384 x 16384 pixels its header claims"},
        {"missing_strips.tif", "strip 3 of 1024 is missing"},
        {"short_strip.tif", "too few for the 805306368 bytes of pixels"},
        {"cut.tif", "runs past the end of the file"},
    };
    for (const auto &row : rows) {
        const std::string path = dir.file(row.name.c_str());
        const ToolResult r = runTool({"--mask", "rect:5,5,40,30", path, dir.file("out.png")});
        ASSERT_TRUE(r.exited) << row.name << ": died of signal " << r.signal;
        EXPECT_EQ(r.status, 1) << row.name << "\n" << r.err;
        EXPECT_EQ(r.err.rfind("vellora-render: cannot read " + path + ": ", 0), 0u) << row.name << "\n" << r.err;
        EXPECT_NE(r.err.find(row.says), std::string::npos) << row.name << "\n" << r.err;
        // The claimed image alone is 1 GiB or more, and the host's world as much again: none of it
        // was allocated.
        EXPECT_LT(r.peakKiB, 768L * 1024) << row.name;
        EXPECT_NE(access(dir.file("out.png").c_str(), F_OK), 0) << row.name << ": an output was written";
    }
}

}  // namespace

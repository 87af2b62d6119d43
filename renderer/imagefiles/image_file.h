// Reading the input image into a host world and writing worlds and mattes out. Two implementations:
// the Linux one (image_file_read.cpp, image_file_write.cpp: PNG through our own codec, every other
// format through OpenImageIO) and the Windows one (image_file_png.cpp: PNG only, png_codec.h).
//
// The worlds hold straight (unassociated) colour, as the effect works on it. Files are read and
// written as their format means alpha: colour a file stores associated with alpha (EXR, TIFF marked
// so) is divided by alpha on reading, and formats that store it associated (EXR) get it multiplied
// on writing; PNG and TIFF are written straight.
//
// Every file is written whole or not at all (staged_file.h on Linux, whole_file_write.h on Windows):
// a write that fails, for a full disk or any other reason, is reported and leaves no partial file
// under the output's name.
#pragma once

#include <memory>
#include <string>

#include "headless/matte_copy.h"
#include "headless/world.h"

namespace vellora_render {

enum class Depth { Automatic, Eight, Sixteen };

// Beyond these a world's row bytes or its pixel memory would not fit the host's records.
constexpr long long kMaxImageSide = 1LL << 16;
constexpr long long kMaxImagePixels = 1LL << 28;

// How hard PNG files are compressed; either way they decode to the same pixels. Fast keeps writing a
// frame well below the time the effect takes to render it; Small spends about ten times as long for
// files some 15 % smaller.
enum class PngCompression { Fast, Small };

struct WriteOptions {
    PngCompression png = PngCompression::Fast;
    // The input stored its colour associated with alpha: what it held where alpha is 0 (kept as
    // stored on reading) goes back as stored into formats that store it so (EncodeSpec).
    bool keepTransparentColour = false;
    // A PNG file compressed on every processor, in pieces joined at sync points; false while other
    // work (the next frames' renders) has the processors, where one piece costs the least in all.
    bool spread = true;
};

struct ImageShape {
    long long width, height;
    bool deep;  // rendered at 16 bits
    bool associatedAlpha = false;  // the file stores colour multiplied by alpha
};

// The size of the image and the depth it would be rendered at, from the file's header alone. Throws
// InputError as readInputImage does for a file that cannot be opened or is too large.
ImageShape probeInputImage(const std::string &path, Depth depth);

// The image as an 8-bit or 16-bit world (Automatic: 16 when the file stores more than 8 bits per
// channel). Grey becomes RGB and a missing alpha opaque. Values the depth clips or rounds are said
// on stderr (sample_range_note.h). Throws InputError for a file that cannot be
// read, holds no pixels or is larger than kMaxImageSide a side or kMaxImagePixels in all. What the
// decoder prints about a damaged file comes after the tool's message.
std::unique_ptr<headless::World> readInputImage(const std::string &path, Depth depth);

// Why OUTPUT's format cannot keep the pixels and alpha of a render of this depth (deep: 16 bits) as
// they pass through, with the formats to use instead; "" when it can. "-" is a PNG stream. Throws
// InputError when the image library that would tell cannot be loaded.
std::string outputFormatRefusal(const std::string &path, bool deep);

// Writes the world as RGBA at its own depth (16-bit values scaled to 0..65535). Throws InputError.
void writeWorldImage(const std::string &path, const headless::World &world, const WriteOptions &options = {});

// Writes the matte's alpha as one channel: 8 bits as they are, 16-bit values scaled as a world's
// are (the host's 0..32768 to the file's 0..65535). Throws InputError.
void writeMatteImage(const std::string &path, const headless::MatteCopy &matte, const WriteOptions &options = {});

// A frame and its matte, both or neither: every check of both files is made before either reaches
// its name, and when the matte still cannot, the frame's file is put back as it was (Linux; the
// Windows build encodes both before writing either). Throws InputError.
void writeWorldWithMatte(const std::string &path, const headless::World &world, const std::string &mattePath,
                         const headless::MatteCopy &matte, const WriteOptions &options = {});

}  // namespace vellora_render

// How many frames fit in memory at once.
//
// A frame in flight holds what the effect allocates while it renders (its output, the host's
// scratch matte, the mask field, the frost backdrop, the falloff buffer) and, while its thread
// renders the next frame, the finished one being encoded and written. Peaks measured with
// bench/renderer_memory.sh (mask over the whole frame, default controls, 2048 and 4096 pixels a side),
// in bytes a pixel:
//
//              rendering a frame   writing a frame   the input
//   8 bits     36                  4 to 8            4
//   16 bits    47 to 48            15 to 17          8
//
// with glibc's allocator. On jemalloc with huge pages (renderer/memory/jemalloc_settings.cpp) a frame
// takes its buffers in 2 MiB pages and the process keeps what it frees: two UHD-sized frames at once
// peaked at 91 bytes a pixel at 8 bits and 116 at 16 bits in all (4096 pixels a side), 42 and 54 a
// frame rendering, input apart.
//
// Writing holds the output (4 or 8), its filtered rows (as much again) and the compressed file (at
// most about as much again, for pixels that do not compress); the constants below count all three,
// and round the rendering up. A frame is only written while its thread renders the next when there
// are more frames than threads. A still input is read once for all frames; footage brings an input
// with every frame being rendered.
#pragma once

#include <optional>
#include <string>

#include "renderer/cli/available_memory.h"

namespace vellora_render {

struct PixelCost {
    unsigned long long rendering;  // bytes a pixel of a frame being rendered
    unsigned long long writing;    // bytes a pixel of a finished frame being written
};
constexpr PixelCost kPixelCost8{44, 12};
constexpr PixelCost kPixelCost16{56, 24};

// Of the memory available, the share frames may take: the rest stays for the system and the slack
// in the measurement.
constexpr double kUsableShare = 0.9;

// The memory a render needs with framesAtOnce frames of frameCount in flight together, the input
// included (one for each frame being rendered with inputPerFrame).
unsigned long long renderBytes(int framesAtOnce, long long frameCount, long long width, long long height, bool deep,
                               bool inputPerFrame = false);

struct FramePlan {
    int framesAtOnce = 1;
    std::string note;  // for stderr: why fewer frames than asked run at once, or a frame may not fit
};

// requested frames at once (--jobs) of frameCount frames, given the memory available before the
// input is read (nothing when unknown: then as requested).
FramePlan planFrames(int requested, long long frameCount, long long width, long long height, bool deep,
                     const std::optional<MemoryRoom> &available, bool inputPerFrame = false);

}  // namespace vellora_render

/*
 * Estimates what a render takes in memory and lowers the number of frames rendered at once until
 * it fits. renderBytes() counts pixel buffers, plannedBytes() adds the stacks of the frames'
 * threads, and planFrames() compares the sum with the usable share of the available memory. It
 * never goes below one frame: when even that does not fit, the plan carries a warning instead of a
 * refusal.
 */
#include "renderer/cli/frame_memory.h"

#include <algorithm>
#include <cstdio>

namespace vellora_render {

namespace {

std::string gib(unsigned long long bytes) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f GiB", static_cast<double>(bytes) / (1024.0 * 1024.0 * 1024.0));
    return text;
}

std::string frameText(long long width, long long height, bool deep) {
    return std::to_string(width) + " x " + std::to_string(height) + " at " + (deep ? "16" : "8") + " bits";
}

// The frames' buffers and, where the room counts them, the stacks of the threads they bring.
unsigned long long plannedBytes(int framesAtOnce, long long frameCount, long long width, long long height, bool deep,
                                bool inputPerFrame, const MemoryRoom &room) {
    return renderBytes(framesAtOnce, frameCount, width, height, deep, inputPerFrame) +
           static_cast<unsigned long long>(framesAtOnce) * kThreadsPerFrame * room.perThread;
}

}  // namespace

unsigned long long renderBytes(int framesAtOnce, long long frameCount, long long width, long long height, bool deep,
                               bool inputPerFrame) {
    const PixelCost cost = deep ? kPixelCost16 : kPixelCost8;
    // Finished frames are written alongside rendering only when more frames remain than run at
    // once. At 8 bits with one shared input, two frames at once of ten cost 2 * (44 + 12) + 4 =
    // 116 bytes a pixel; two of two cost 2 * 44 + 4 = 92.
    const bool writesOverlap = frameCount > framesAtOnce;
    const unsigned long long input = deep ? 8 : 4;
    const unsigned long long inputs = inputPerFrame ? static_cast<unsigned long long>(framesAtOnce) : 1;
    const unsigned long long perPixel = static_cast<unsigned long long>(framesAtOnce) *
                                            (cost.rendering + (writesOverlap ? cost.writing : 0)) +
                                        inputs * input;
    return perPixel * static_cast<unsigned long long>(width) * static_cast<unsigned long long>(height);
}

FramePlan planFrames(int requested, long long frameCount, long long width, long long height, bool deep,
                     const std::optional<MemoryRoom> &available, bool inputPerFrame) {
    FramePlan plan;
    // Clamped to the frames there are, and to at least 1 even for a request of 0: 8 requested for
    // 3 frames gives 3.
    const int wanted = static_cast<int>(std::max(1LL, std::min<long long>(requested, frameCount)));
    plan.framesAtOnce = wanted;
    if (!available) return plan;
    const auto usable = static_cast<unsigned long long>(static_cast<double>(available->bytes) * kUsableShare);
    const std::string room = gib(available->bytes) + " is available (" + available->limitedBy + ")";
    // The need is worked out anew at each step because it does not fall evenly: at 8 bits, five of
    // five frames take 224 bytes a pixel, but four of five take 228, as writing then overlaps.
    int n = wanted;
    while (n > 1 && plannedBytes(n, frameCount, width, height, deep, inputPerFrame, *available) > usable) --n;
    plan.framesAtOnce = n;
    const unsigned long long need = plannedBytes(n, frameCount, width, height, deep, inputPerFrame, *available);
    if (n < wanted)
        plan.note = "--jobs " + std::to_string(requested) + ": " + std::to_string(wanted) + " frames of " +
                    frameText(width, height, deep) + " at once need about " +
                    gib(plannedBytes(wanted, frameCount, width, height, deep, inputPerFrame, *available)) + ", " + room +
                    ": rendering " + std::to_string(n) + (n == 1 ? " frame" : " frames") + " at once";
    // True only with n down to 1, since the loop stops earlier once the need fits. The text joins
    // the note about --jobs if there is one.
    if (need > usable)
        plan.note += std::string(plan.note.empty() ? "" : "; ") + "rendering " + std::to_string(n) +
                     (n == 1 ? " frame" : " frames") + " of " + frameText(width, height, deep) + " needs about " +
                     gib(need) + " and " + room + ": the system may stop the render";
    return plan;
}

}  // namespace vellora_render

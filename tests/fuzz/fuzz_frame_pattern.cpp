// Frame patterns: a pattern the reader accepts names every frame by a file of its own, and the
// renderer recognises it as a pattern.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>

#include "fuzz_fault.h"
#include "renderer/cli/cli_options.h"
#include "renderer/cli/frame_pattern.h"

using vellora_fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    FuzzedDataProvider in(data, size);
    const long long a = in.ConsumeIntegral<long long>();
    const long long b = in.ConsumeIntegral<long long>();
    const std::string text = in.ConsumeRemainingBytesAsString();
    const bool looksLike = vellora_render::FramePattern::looksLikePattern(text);
    try {
        const vellora_render::FramePattern pattern(text);
        require(looksLike, "an accepted pattern looks like one");
        const std::string first = pattern.fileFor(a), second = pattern.fileFor(b);
        require((first == second) == (a == b), "different frames get different files");
        require(first.find('%') == std::string::npos, "a file name holds no conversion");
    } catch (const vellora_render::UsageError &) {
    }
    return 0;
}

// Strict numbers. A decimal number the reader accepts is finite and is the number the C library
// reads from the same text; an integer it accepts lies in the range asked for and is the number the
// C library reads. The first bytes choose the integer range, the rest is the text.
#include <fuzzer/FuzzedDataProvider.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_fault.h"
#include "renderer/cli/strict_number.h"

using vellora_fuzz::require;

namespace {

void checkDouble(const std::string &text) {
    double value = 0.0;
    if (!vellora_render::parseFiniteDouble(text, &value)) return;
    require(std::isfinite(value), "an accepted number is finite");
    char *end = nullptr;
    const double reference = std::strtod(text.c_str(), &end);
    require(end == text.c_str() + text.size(), "an accepted number is all of its text");
    require(value == reference, "an accepted number is the C library's reading of it");
}

void checkInteger(const std::string &text, long long min, long long max) {
    long long value = 0;
    if (!vellora_render::parseInteger(text, min, max, &value)) return;
    require(value >= min && value <= max, "an accepted integer lies in its range");
    require(!text.empty() && text.find_first_not_of("-0123456789") == std::string::npos,
            "an accepted integer is only a sign and digits");
    char *end = nullptr;
    errno = 0;
    const long long reference = std::strtoll(text.c_str(), &end, 10);
    require(errno == 0 && end == text.c_str() + text.size() && value == reference,
            "an accepted integer is the C library's reading of it");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    FuzzedDataProvider in(data, size);
    long long min = in.ConsumeIntegral<long long>();
    long long max = in.ConsumeIntegral<long long>();
    if (min > max) std::swap(min, max);
    const std::string text = in.ConsumeRemainingBytesAsString();
    checkDouble(text);
    checkInteger(text, min, max);
    return 0;
}

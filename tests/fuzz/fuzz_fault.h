// How a fuzz target reports a broken property: the message names it, and abort() lets libFuzzer keep
// the input that led there.
#pragma once

#include <cstdio>
#include <cstdlib>

namespace vellora_fuzz {

[[noreturn]] inline void fault(const char *what) {
    std::fprintf(stderr, "fuzz fault: %s\n", what);
    std::abort();
}

inline void require(bool holds, const char *what) {
    if (!holds) fault(what);
}

}  // namespace vellora_fuzz

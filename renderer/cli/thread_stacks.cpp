#include "renderer/cli/thread_stacks.h"

#include <algorithm>
#include <thread>

#if defined(__GLIBC__)
#include <pthread.h>
#endif

namespace vellora_render {

namespace {

// glibc's default when the stack limit is unlimited is smaller; 8 MiB is what most systems set.
constexpr unsigned long long kUsualStack = 8ULL << 20;

unsigned long long defaultStackBytes() {
#if defined(__GLIBC__)
    pthread_attr_t attributes;
    if (pthread_getattr_default_np(&attributes) == 0) {
        std::size_t stack = 0, guard = 0;
        const bool known = pthread_attr_getstacksize(&attributes, &stack) == 0 &&
                           pthread_attr_getguardsize(&attributes, &guard) == 0 && stack > 0;
        pthread_attr_destroy(&attributes);
        if (known) return static_cast<unsigned long long>(stack) + guard;
    }
#endif
    return kUsualStack;
}

}  // namespace

ThreadStacks renderThreadStacks() {
    const unsigned helpers = std::max(1u, std::thread::hardware_concurrency()) - 1;
    return ThreadStacks{defaultStackBytes(), 2 * helpers};
}

}  // namespace vellora_render

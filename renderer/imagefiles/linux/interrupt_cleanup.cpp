#include "renderer/imagefiles/linux/interrupt_cleanup.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <mutex>
#include <thread>
#include <vector>

#include <pthread.h>
#include <unistd.h>

namespace vellora_render {

namespace {

// The registered paths; a removed one leaves an empty string, so that slots keep their numbers.
// The lock is never released once a cleanup has begun.
std::mutex &registryLock() {
    static std::mutex *lock = new std::mutex;  // never destroyed: threads may still wait on it at exit
    return *lock;
}

std::vector<std::string> &registry() {
    static auto *paths = new std::vector<std::string>;
    return *paths;
}

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

std::atomic<void (*)()> beforeCleanup{nullptr};

bool ignored(int sig) {
    struct sigaction current {};
    return sigaction(sig, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

[[noreturn]] void removeThenEnd(const sigset_t &caught) {
    int sig = 0;
    while (sigwait(&caught, &sig) != 0) {
    }
    if (void (*first)() = beforeCleanup.load()) first();
    registryLock().lock();  // held to the end: no temporary file is created or registered any more
    for (const std::string &path : registry())
        if (!path.empty()) ::unlink(path.c_str());
    std::signal(sig, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, sig);
    pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    raise(sig);  // the default action ends the process; should it return, end it as that signal would
    _exit(128 + sig);
}

}  // namespace

void installInterruptCleanup() {
    sigset_t caught;
    sigemptyset(&caught);
    for (int sig : kSignals)
        if (!ignored(sig)) sigaddset(&caught, sig);
    if (pthread_sigmask(SIG_BLOCK, &caught, nullptr) != 0) return;
    try {
        std::thread(removeThenEnd, caught).detach();
    } catch (const std::system_error &) {
        pthread_sigmask(SIG_UNBLOCK, &caught, nullptr);  // no cleanup, but the signals still end us
    }
}

int createRegisteredFile(const std::string &path, const std::function<int()> &create, int *slot) {
    *slot = -1;
    std::lock_guard<std::mutex> hold(registryLock());
    const int fd = create();
    if (fd < 0) return fd;
    const int error = errno;
    try {
        std::vector<std::string> &paths = registry();
        for (std::size_t i = 0; i < paths.size() && *slot < 0; ++i)
            if (paths[i].empty()) {
                paths[i] = path;
                *slot = static_cast<int>(i);
            }
        if (*slot < 0) {
            paths.push_back(path);
            *slot = static_cast<int>(paths.size() - 1);
        }
    } catch (const std::bad_alloc &) {
        *slot = -1;  // unregistered: its owner still removes it
    }
    errno = error;
    return fd;
}

void setBeforeCleanup(void (*first)()) { beforeCleanup = first; }

void unregisterTemporaryFile(int slot) {
    if (slot < 0) return;
    std::lock_guard<std::mutex> hold(registryLock());
    std::vector<std::string> &paths = registry();
    if (static_cast<std::size_t>(slot) < paths.size()) paths[slot].clear();
}

}  // namespace vellora_render

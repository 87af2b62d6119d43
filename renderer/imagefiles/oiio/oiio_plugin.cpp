/*
 * Resolves the image library module to a table of function pointers once per process and keeps
 * either the table or the reason for failure, so callers on different threads share one outcome.
 */
#include "renderer/imagefiles/oiio/oiio_plugin.h"

#include <mutex>
#include <stdexcept>
#include <string>

#include <dlfcn.h>

#include "renderer/imagefiles/linux/companion_files.h"

namespace vellora_render {

namespace {

struct Loaded {
    const OiioCodec *codec = nullptr;
    std::string error;
};

// The module stays loaded for the life of the process, as the library keeps threads and caches.
Loaded load() {
    Loaded loaded;
    const std::string path = companionFile(VELLORA_OIIO_CODEC_MODULE, ".");
    // RTLD_NOW makes an unresolved symbol fail here, where it can be reported, instead of at some
    // later call; RTLD_LOCAL keeps the module's symbols from resolving those of libraries loaded
    // afterwards.
    void *module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        loaded.error = "the image library module cannot be loaded: " + std::string(::dlerror());
        return loaded;
    }
    using Entry = const OiioCodec *(*)();
    const auto entry = reinterpret_cast<Entry>(::dlsym(module, VELLORA_OIIO_CODEC_ENTRY));
    if (entry == nullptr) {
        loaded.error = "the image library module " + path + " has no " + std::string(VELLORA_OIIO_CODEC_ENTRY);
        return loaded;
    }
    loaded.codec = entry();
    return loaded;
}

}  // namespace

const OiioCodec &oiioCodec() {
    static std::once_flag once;
    static Loaded loaded;
    // load() returns these failures as text instead of throwing: an exception would leave the flag
    // unset and the next call would try again.
    std::call_once(once, [] { loaded = load(); });
    if (loaded.codec == nullptr) throw std::runtime_error(loaded.error);
    return *loaded.codec;
}

}  // namespace vellora_render

#include "headless/module_loader.h"

#include <stdexcept>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace headless {

namespace {

void *openModule(const std::string &path) {
#if defined(_WIN32)
    return reinterpret_cast<void *>(LoadLibraryA(path.c_str()));
#else
    return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
#endif
}

std::string loaderMessage() {
#if defined(_WIN32)
    return "error " + std::to_string(GetLastError());
#else
    const char *message = dlerror();
    return message ? message : "unknown error";
#endif
}

}  // namespace

LoadedModule::LoadedModule(const std::string &path) : path_(path) {
    handle_ = openModule(path);
    if (handle_ == nullptr) throw std::runtime_error("cannot load " + path + ": " + loaderMessage());
    effectMain_ = reinterpret_cast<PF_EffectMainFunc>(symbol("EffectMain"));
    dataEntry2_ = reinterpret_cast<PF_PluginDataEntryFunction2Func>(symbol("PluginDataEntryFunction2"));
    dataEntry_ = reinterpret_cast<PF_PluginDataEntryFunctionFunc>(symbol("PluginDataEntryFunction"));
}

LoadedModule::~LoadedModule() {
#if defined(_WIN32)
    FreeLibrary(reinterpret_cast<HMODULE>(handle_));
#else
    dlclose(handle_);
#endif
}

void *LoadedModule::symbol(const char *name) const {
#if defined(_WIN32)
    void *found = reinterpret_cast<void *>(GetProcAddress(reinterpret_cast<HMODULE>(handle_), name));
#else
    void *found = dlsym(handle_, name);
#endif
    if (found == nullptr) {
#if defined(_WIN32)
        FreeLibrary(reinterpret_cast<HMODULE>(handle_));
#else
        dlclose(handle_);
#endif
        throw std::runtime_error(path_ + " has no entry point " + name);
    }
    return found;
}

}  // namespace headless

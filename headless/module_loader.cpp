/*
 * Opens a module, looks up its three entry points once and holds the library open until the object
 * dies, so the function pointers must not be used after that.
 */
#include "headless/module_loader.h"

#include <stdexcept>

#include "headless/module_library.h"

namespace headless {

LoadedModule::LoadedModule(const std::string &path) : path_(path) {
    handle_ = openLibrary(path);
    if (handle_ == nullptr) throw std::runtime_error("cannot load " + path + ": " + libraryLoadError());
    effectMain_ = reinterpret_cast<PF_EffectMainFunc>(symbol("EffectMain"));
    dataEntry2_ = reinterpret_cast<PF_PluginDataEntryFunction2Func>(symbol("PluginDataEntryFunction2"));
    dataEntry_ = reinterpret_cast<PF_PluginDataEntryFunctionFunc>(symbol("PluginDataEntryFunction"));
}

LoadedModule::~LoadedModule() { closeLibrary(handle_); }

void *LoadedModule::symbol(const char *name) const {
    void *found = librarySymbol(handle_, name);
    if (found == nullptr) {
        // symbol() runs only inside the constructor, and a constructor that throws gets no
        // destructor call, so the handle must be closed here.
        closeLibrary(handle_);
        throw std::runtime_error(path_ + " has no entry point " + name);
    }
    return found;
}

}  // namespace headless

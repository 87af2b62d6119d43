#include <dlfcn.h>

#include "headless/module_library.h"

namespace headless {

// RTLD_LOCAL: two variants of the effect loaded at once must not resolve each other's symbols.
void *openLibrary(const std::string &path) { return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL); }

std::string libraryLoadError() {
    const char *message = dlerror();
    return message ? message : "unknown error";
}

void *librarySymbol(void *library, const char *name) { return dlsym(library, name); }

void closeLibrary(void *library) { dlclose(library); }

}  // namespace headless

// The platform's loader of shared libraries, in one form per platform: module_library_posix.cpp
// (dlopen) and module_library_windows.cpp (LoadLibrary); the build compiles the one its platform has.
#pragma once

#include <string>

namespace headless {

// The library's handle, or null when it cannot be loaded (see libraryLoadError).
void *openLibrary(const std::string &path);
// Why the last openLibrary failed, as the platform words it.
std::string libraryLoadError();
// The exported symbol, or null.
void *librarySymbol(void *library, const char *name);
void closeLibrary(void *library);

}  // namespace headless

/*
 * Loads libraries through the Win32 calls, passing each HMODULE around as a plain void pointer.
 */
#include <windows.h>

#include "headless/module_library.h"

namespace headless {

void *openLibrary(const std::string &path) { return reinterpret_cast<void *>(LoadLibraryA(path.c_str())); }

// GetLastError() is per thread and later Win32 calls may overwrite it, so ask right after the
// failure.
std::string libraryLoadError() { return "error " + std::to_string(GetLastError()); }

void *librarySymbol(void *library, const char *name) {
    return reinterpret_cast<void *>(GetProcAddress(reinterpret_cast<HMODULE>(library), name));
}

void closeLibrary(void *library) { FreeLibrary(reinterpret_cast<HMODULE>(library)); }

}  // namespace headless

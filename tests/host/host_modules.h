// Host-level tests run once per module: the Windows code paths and the macOS code paths.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace vellora_host_tests {

inline std::string moduleLabel(const ::testing::TestParamInfo<const char *> &info) {
    // The Windows code paths' module is vellora_winpaths.so on Linux and Vellora.aex on Windows.
    return std::strstr(info.param, "macpaths") != nullptr ? "macpaths" : "winpaths";
}

}  // namespace vellora_host_tests

#define VELLORA_FOR_BOTH_MODULES(Suite)                                                       \
    INSTANTIATE_TEST_SUITE_P(Modules, Suite,                                                  \
                             ::testing::Values(VELLORA_MODULE_WINPATHS, VELLORA_MODULE_MACPATHS), \
                             vellora_host_tests::moduleLabel)

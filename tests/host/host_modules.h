// Host-level tests run once per module: the Windows code paths and the macOS code paths.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace vellora_host_tests {

inline std::string moduleLabel(const ::testing::TestParamInfo<const char *> &info) {
    return std::strstr(info.param, "winpaths") != nullptr ? "winpaths" : "macpaths";
}

}  // namespace vellora_host_tests

#define VELLORA_FOR_BOTH_MODULES(Suite)                                                       \
    INSTANTIATE_TEST_SUITE_P(Modules, Suite,                                                  \
                             ::testing::Values(VELLORA_MODULE_WINPATHS, VELLORA_MODULE_MACPATHS), \
                             vellora_host_tests::moduleLabel)

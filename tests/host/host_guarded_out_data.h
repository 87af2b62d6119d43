// A PF_OutData followed by guard bytes, every byte set to a known pattern, so that a test can list
// the bytes a command changed.
#pragma once

#include <cstddef>
#include <cstring>
#include <utility>
#include <vector>

#include "hostapi/effect_api.h"

namespace vellora_host_tests {

class GuardedOutData {
public:
    static constexpr std::size_t kGuard = 64;

    GuardedOutData() {
        for (std::size_t i = 0; i < sizeof bytes_; ++i) bytes_[i] = static_cast<unsigned char>(0xC3 ^ (i * 7));
        std::memcpy(before_, bytes_, sizeof bytes_);
    }
    PF_OutData &out() { return *reinterpret_cast<PF_OutData *>(bytes_); }

    // Offsets (from the start of out_data) of every byte that differs from the pattern.
    std::vector<std::size_t> changedBytes() const {
        std::vector<std::size_t> changed;
        for (std::size_t i = 0; i < sizeof bytes_; ++i)
            if (bytes_[i] != before_[i]) changed.push_back(i);
        return changed;
    }
    // The value at a byte offset now.
    template <typename T>
    T read(std::size_t offset) const {
        T value;
        std::memcpy(&value, bytes_ + offset, sizeof value);
        return value;
    }
    // The pattern value a field started with.
    template <typename T>
    T original(std::size_t offset) const {
        T value;
        std::memcpy(&value, before_ + offset, sizeof value);
        return value;
    }

private:
    alignas(8) unsigned char bytes_[sizeof(PF_OutData) + kGuard];
    unsigned char before_[sizeof(PF_OutData) + kGuard];
};

}  // namespace vellora_host_tests

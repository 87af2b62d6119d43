// A growing array of plain values in blocks of 2^kBlockBits, for the records of a file's long
// arrays (json_records.h). A run of hundreds of megabytes moved to a larger one as it grows would
// take fresh pages from the system at every step; a deque does not move its elements either, but
// finds one by a division and grows by blocks of 512 bytes, each from the allocator.
#pragma once

#include <cstddef>
#include <memory>
#include <type_traits>
#include <vector>

namespace vellora_render {

template <typename T>
class BlockArray {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

public:
    static constexpr unsigned kBlockBits = 14;
    static constexpr std::size_t kBlockSize = std::size_t(1) << kBlockBits;

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const T &operator[](std::size_t i) const { return blocks_[i >> kBlockBits][i & (kBlockSize - 1)]; }
    T &operator[](std::size_t i) { return blocks_[i >> kBlockBits][i & (kBlockSize - 1)]; }
    T &back() { return (*this)[size_ - 1]; }
    const T &back() const { return (*this)[size_ - 1]; }

    void push_back(const T &value) {
        // Left uninitialised: a block's pages are touched only as it fills.
        if ((size_ >> kBlockBits) == blocks_.size()) blocks_.emplace_back(new T[kBlockSize]);
        (*this)[size_++] = value;
    }

    void pop_back() { --size_; }
    // Keeps the first `size` elements; the blocks stay for the next ones.
    void shrink(std::size_t size) {
        if (size < size_) size_ = size;
    }

private:
    std::vector<std::unique_ptr<T[]>> blocks_;
    std::size_t size_ = 0;
};

}  // namespace vellora_render

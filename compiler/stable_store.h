// Entries in creation order that stay where they were made, in chunks each twice the size
// of the one before: a small program's few hundred take one small chunk, a large one's
// million a few large ones.
#pragma once

#include <bit>
#include <cstddef>
#include <iterator>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "common/large_array.h"

namespace rulc {

template <class T>
class StableStore {
 public:
  class const_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    using pointer = const T*;
    using reference = const T&;

    const_iterator() = default;
    const_iterator(const StableStore* store, std::size_t i) : store_(store), i_(i) {}
    const T& operator*() const { return (*store_)[i_]; }
    const T* operator->() const { return &(*store_)[i_]; }
    const_iterator& operator++() {
      ++i_;
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator old = *this;
      ++i_;
      return old;
    }
    bool operator==(const const_iterator& o) const { return i_ == o.i_; }

   private:
    const StableStore* store_ = nullptr;
    std::size_t i_ = 0;
  };

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  T& operator[](std::size_t i) {
    const auto [chunk, at] = locate(i);
    return chunks_[chunk][at];
  }
  const T& operator[](std::size_t i) const {
    const auto [chunk, at] = locate(i);
    return chunks_[chunk][at];
  }
  // A value-initialised entry after all others.
  T& emplace_back() {
    const auto [chunk, at] = locate(size_);
    if (chunk == chunks_.size()) chunks_.emplace_back(kFirstChunk << chunk);
    T* made = ::new (static_cast<void*>(&chunks_[chunk][at])) T();
    ++size_;
    return *made;
  }
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, size_}; }

 private:
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);
  static constexpr std::size_t kFirstChunk = 256;

  // Chunk k holds the entries from kFirstChunk * (2^k - 1) on, kFirstChunk * 2^k of them.
  static std::pair<std::size_t, std::size_t> locate(std::size_t i) {
    const std::size_t j = i + kFirstChunk;
    const std::size_t chunk = static_cast<std::size_t>(std::bit_width(j) - std::bit_width(kFirstChunk));
    return {chunk, j - (kFirstChunk << chunk)};
  }

  std::vector<tarsel::LargeArray<T>> chunks_;
  std::size_t size_ = 0;
};

}  // namespace rulc

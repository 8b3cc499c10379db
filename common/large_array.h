// A zero-filled array of fixed size for the tables a large program fills: one of many
// megabytes lives in large pages, where the system offers them.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <new>
#include <type_traits>
#include <utility>

#include "common/os_file.h"

namespace tarsel {

// Below this size a large page would be mostly empty: a small program never asks for one.
inline constexpr std::size_t kLargeTableBytes = std::size_t{2} << 20;

template <class T>
class LargeArray {
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

 public:
  LargeArray() = default;
  explicit LargeArray(std::size_t n) : n_(n), large_(n * sizeof(T) >= kLargeTableBytes) {
    if (n == 0) return;
    if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_alloc();
    void* p = large_ ? os::allocate_large(n * sizeof(T)) : std::calloc(n, sizeof(T));
    if (!p) throw std::bad_alloc();
    p_ = static_cast<T*>(p);
  }
  ~LargeArray() { release(); }
  LargeArray(LargeArray&& o) noexcept
      : p_(std::exchange(o.p_, nullptr)), n_(std::exchange(o.n_, 0)), large_(o.large_) {}
  LargeArray& operator=(LargeArray&& o) noexcept {
    if (this != &o) {
      release();
      p_ = std::exchange(o.p_, nullptr);
      n_ = std::exchange(o.n_, 0);
      large_ = o.large_;
    }
    return *this;
  }
  LargeArray(const LargeArray&) = delete;
  LargeArray& operator=(const LargeArray&) = delete;

  std::size_t size() const { return n_; }
  bool empty() const { return n_ == 0; }
  T* data() { return p_; }
  const T* data() const { return p_; }
  T& operator[](std::size_t i) { return p_[i]; }
  const T& operator[](std::size_t i) const { return p_[i]; }
  T* begin() { return p_; }
  T* end() { return p_ + n_; }
  const T* begin() const { return p_; }
  const T* end() const { return p_ + n_; }

 private:
  void release() {
    if (!p_) return;
    if (large_) os::release_large(p_, n_ * sizeof(T));
    else std::free(p_);
    p_ = nullptr;
  }

  T* p_ = nullptr;
  std::size_t n_ = 0;
  bool large_ = false;
};

// For a std::vector that may grow to many megabytes: a large one's memory comes from
// os::allocate_large, a small one's from malloc.
template <class T>
struct LargeAllocator {
  using value_type = T;
  LargeAllocator() = default;
  template <class U>
  LargeAllocator(const LargeAllocator<U>&) {}

  T* allocate(std::size_t n) {
    if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_alloc();
    const std::size_t bytes = n * sizeof(T);
    void* p = bytes >= kLargeTableBytes ? os::allocate_large(bytes) : std::malloc(bytes);
    if (!p) throw std::bad_alloc();
    return static_cast<T*>(p);
  }
  void deallocate(T* p, std::size_t n) {
    const std::size_t bytes = n * sizeof(T);
    if (bytes >= kLargeTableBytes) os::release_large(p, bytes);
    else std::free(p);
  }
  friend bool operator==(const LargeAllocator&, const LargeAllocator&) { return true; }
};

}  // namespace tarsel

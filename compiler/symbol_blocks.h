// The symbols of a compilation in creation order, in blocks that never move.
#pragma once

#include <bit>
#include <cstddef>
#include <iterator>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace rulc {

// Symbols in creation order, in blocks that never move, each twice the size of the one
// before: a symbol stays where it was made, and symbols made in a row lie side by side
// however much else the program allocates between them. A block's memory is touched only as
// symbols are made in it.
template <class Symbol>
class StableBlocks {
 public:
  StableBlocks() = default;
  StableBlocks(StableBlocks&& other) noexcept { swap(other); }
  StableBlocks& operator=(StableBlocks&& other) noexcept {
    swap(other);
    return *this;
  }
  ~StableBlocks() {
    for (Symbol* block : blocks_) ::operator delete(block);
  }

  std::size_t size() const { return size_; }
  Symbol& operator[](std::size_t i) { return at(i); }
  const Symbol& operator[](std::size_t i) const { return at(i); }
  // A new zero-filled symbol after all others.
  Symbol& emplace_back() {
    static_assert(std::is_trivially_destructible_v<Symbol>, "blocks are freed unvisited");
    if (next_ == end_) {
      const std::size_t size = block_size(blocks_.size());
      blocks_.push_back(static_cast<Symbol*>(::operator new(size * sizeof(Symbol))));
      next_ = blocks_.back();
      end_ = next_ + size;
    }
    ++size_;
    return *::new (static_cast<void*>(next_++)) Symbol();
  }

  class const_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = Symbol;
    using difference_type = std::ptrdiff_t;
    using pointer = const Symbol*;
    using reference = const Symbol&;
    const_iterator() = default;
    const_iterator(const StableBlocks* owner, std::size_t i) : owner_(owner), i_(i) {}
    const Symbol& operator*() const { return (*owner_)[i_]; }
    const Symbol* operator->() const { return &(*owner_)[i_]; }
    const_iterator& operator++() {
      ++i_;
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator old = *this;
      ++i_;
      return old;
    }
    friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.i_ == b.i_; }

   private:
    const StableBlocks* owner_ = nullptr;
    std::size_t i_ = 0;
  };
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, size_}; }

 private:
  static constexpr std::size_t kFirstShift = 8;  // the first block holds 256 symbols
  // Block b holds the symbols from 256 * (2^b - 1) on.
  static std::size_t block_of(std::size_t i) {
    return static_cast<std::size_t>(std::bit_width((i >> kFirstShift) + 1)) - 1;
  }
  static std::size_t block_start(std::size_t block) {
    return ((std::size_t{1} << block) - 1) << kFirstShift;
  }
  static std::size_t block_size(std::size_t block) { return std::size_t{1} << (block + kFirstShift); }
  Symbol& at(std::size_t i) const {
    const std::size_t block = block_of(i);
    return blocks_[block][i - block_start(block)];
  }

  void swap(StableBlocks& other) noexcept {
    std::swap(blocks_, other.blocks_);
    std::swap(size_, other.size_);
    std::swap(next_, other.next_);
    std::swap(end_, other.end_);
  }

  std::vector<Symbol*> blocks_;
  std::size_t size_ = 0;
  Symbol* next_ = nullptr;  // where the next symbol goes in the last block
  Symbol* end_ = nullptr;   // the end of the last block
};

}  // namespace rulc

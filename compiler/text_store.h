// Texts kept until the end of a compilation, packed into large blocks: names and values of
// symbols cost a few bytes each instead of a string apiece.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rulc {

// A view of a kept text: NUL-terminated, with its length stored just before it, so that a
// text may hold NUL bytes and still print as a C string does. Copies share the text.
class Text {
 public:
  Text() = default;  // the empty text

  const char* c_str() const { return p_; }
  std::size_t size() const {
    std::uint32_t n;
    std::memcpy(&n, p_ - sizeof n, sizeof n);
    return n;
  }
  bool empty() const { return size() == 0; }
  std::string_view view() const { return {p_, size()}; }
  operator std::string_view() const { return view(); }
  operator std::string() const { return std::string(view()); }

  friend bool operator==(const Text& a, const Text& b) { return a.view() == b.view(); }
  friend bool operator==(const Text& a, std::string_view b) { return a.view() == b; }

 private:
  friend class TextStore;
  explicit Text(const char* p) : p_(p) {}

  static constexpr char kEmpty[sizeof(std::uint32_t) + 1] = {};
  const char* p_ = kEmpty + sizeof(std::uint32_t);
};

// A block from malloc, so that it can grow or shrink where it lies with realloc.
struct FreeBlock {
  void operator()(char* p) const { std::free(p); }
};
using MallocBlock = std::unique_ptr<char[], FreeBlock>;

class TextStore {
 public:
  // A copy of text that lives as long as the store.
  Text keep(std::string_view text);

  // Where a text starts in a block that hold() is given.
  static constexpr std::size_t kTextStart = sizeof(std::uint32_t);
  // Holds a text of size bytes that lies at kTextStart in a block of its own, with a byte of
  // room after it: keep() asked for this very text takes the block over instead of copying
  // a long text. The text lives until the next hold() or release_held(), or, once taken,
  // as long as the store.
  Text hold(MallocBlock block, std::size_t size);
  // Frees the held block unless keep() took it.
  void release_held() { held_.reset(); }
  // The text of size bytes at kTextStart in block, which the store takes over as it is: the
  // byte after the text becomes its NUL, the bytes before it its length.
  Text adopt(MallocBlock block, std::size_t size);

 private:
  std::vector<std::unique_ptr<char[]>> blocks_;
  std::vector<MallocBlock> taken_;  // blocks that keep() took from hold(), and adopted ones
  MallocBlock held_;
  Text held_text_;
  char* next_ = nullptr;
  std::size_t left_ = 0;
};

}  // namespace rulc

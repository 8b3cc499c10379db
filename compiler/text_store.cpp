// The blocks behind kept texts.
#include "compiler/text_store.h"

#include "common/unique_for_overwrite.h"

namespace rulc {
namespace {

constexpr std::size_t kBlockSize = 64 * 1024;

}  // namespace

// The block needs size + 5 bytes: four for the length, then the text and its NUL. Assigning held_
// frees a block that was held before and not taken.
Text TextStore::hold(MallocBlock block, std::size_t size) {
  const std::uint32_t n = static_cast<std::uint32_t>(size);
  std::memcpy(block.get(), &n, sizeof n);
  block[kTextStart + n] = '\0';
  held_ = std::move(block);
  held_text_ = Text(held_.get() + kTextStart);
  return held_text_;
}

Text TextStore::adopt(MallocBlock block, std::size_t size) {
  const std::uint32_t n = static_cast<std::uint32_t>(size);
  std::memcpy(block.get(), &n, sizeof n);
  block[kTextStart + n] = '\0';
  // Made before the move empties block; the bytes themselves stay where they are.
  const Text text(block.get() + kTextStart);
  taken_.push_back(std::move(block));
  return text;
}

Text TextStore::keep(std::string_view text) {
  // Compares address and length, not content, so an equal text elsewhere is copied. Moving held_
  // out empties it, so a second request copies too.
  if (held_ && text.data() == held_text_.c_str() && text.size() == held_text_.size()) {
    taken_.push_back(std::move(held_));
    return held_text_;
  }
  const std::uint32_t n = static_cast<std::uint32_t>(text.size());
  const std::size_t need = sizeof n + text.size() + 1;
  char* at;
  // The limit is 16384 bytes: a text of 16379 characters still shares a block, one of 16380 does
  // not.
  if (need > kBlockSize / 4) {
    // a long text gets a block of its own, so the current block's room is not wasted
    blocks_.push_back(tarsel::make_unique_for_overwrite<char[]>(need));
    at = blocks_.back().get();
  } else {
    if (need > left_) {
      blocks_.push_back(tarsel::make_unique_for_overwrite<char[]>(kBlockSize));
      next_ = blocks_.back().get();
      left_ = kBlockSize;
    }
    at = next_;
    next_ += need;
    left_ -= need;
  }
  std::memcpy(at, &n, sizeof n);
  // An empty view may have a null data pointer, which memcpy must not be given.
  if (n) std::memcpy(at + sizeof n, text.data(), n);
  at[sizeof n + n] = '\0';
  return Text(at + sizeof n);
}

}  // namespace rulc

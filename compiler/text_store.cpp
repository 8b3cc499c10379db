// The blocks behind kept texts.
#include "compiler/text_store.h"

namespace rulc {
namespace {

constexpr std::size_t kBlockSize = 64 * 1024;
// Once this many blocks are full the texts are many: the blocks grow.
constexpr std::size_t kSmallBlocks = 32;
constexpr std::size_t kLargeBlockSize = std::size_t{2} << 20;

}  // namespace

Text TextStore::keep(std::string_view text) {
  const std::uint32_t n = static_cast<std::uint32_t>(text.size());
  const std::size_t need = sizeof n + text.size() + 1;
  char* at;
  if (need > kBlockSize / 4) {
    // a long text gets a block of its own, so the current block's room is not wasted
    blocks_.push_back(std::make_unique_for_overwrite<char[]>(need));
    at = blocks_.back().get();
  } else {
    if (need > left_ && blocks_.size() < kSmallBlocks) {
      blocks_.push_back(std::make_unique_for_overwrite<char[]>(kBlockSize));
      next_ = blocks_.back().get();
      left_ = kBlockSize;
    } else if (need > left_) {
      large_blocks_.emplace_back(kLargeBlockSize);
      next_ = large_blocks_.back().data();
      left_ = kLargeBlockSize;
    }
    at = next_;
    next_ += need;
    left_ -= need;
  }
  std::memcpy(at, &n, sizeof n);
  if (n) std::memcpy(at + sizeof n, text.data(), n);
  at[sizeof n + n] = '\0';
  return Text(at + sizeof n);
}

}  // namespace rulc

// The flat name index: filing, growth and removal.
#include "compiler/name_index.h"

#include <cstring>

namespace rulc {
namespace {

constexpr std::size_t kFirstSlots = 1024;

}  // namespace

namespace {

std::uint64_t load64(const char* p) {
  std::uint64_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

std::uint64_t load32(const char* p) {
  std::uint32_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// The high and low halves of a full product: every bit of each factor reaches the result.
std::uint64_t fold(std::uint64_t a, std::uint64_t b) {
  const unsigned __int128 product = static_cast<unsigned __int128>(a) * b;
  return static_cast<std::uint64_t>(product) ^ static_cast<std::uint64_t>(product >> 64);
}

// Most names are short: up to eight bytes are read in two overlapping loads at most, with no
// loop and no call.
std::uint64_t text_hash(const char* p, std::size_t n) {
  constexpr std::uint64_t k0 = 0xa0761d6478bd642full, k1 = 0xe7037ed1a0b428dbull;
  std::uint64_t h = k0 ^ n;
  for (; n > 8; p += 8, n -= 8) h = fold(h ^ load64(p), k1);
  std::uint64_t tail = 0;
  if (n >= 4) {
    tail = load32(p) << 32 | load32(p + n - 4);
  } else if (n > 0) {
    tail = std::uint64_t{static_cast<unsigned char>(p[0])} << 16 |
           std::uint64_t{static_cast<unsigned char>(p[n / 2])} << 8 |
           static_cast<unsigned char>(p[n - 1]);
  }
  return fold(h ^ tail, k1 ^ n);
}

}  // namespace

// Names that differ only in their last character are filed side by side: a program that
// declares C1, C2, C3 ... in a row then finds ten new names in a cache line or two instead
// of one each in a table of many megabytes.
std::uint32_t name_hash(std::string_view name) {
  if (name.empty()) return 0;
  const std::uint64_t h = text_hash(name.data(), name.size() - 1);
  return static_cast<std::uint32_t>(h ^ (h >> 32)) + static_cast<unsigned char>(name.back());
}

std::size_t NameIndex::free_slot(std::uint32_t hash) const {
  const std::size_t mask = slots_.size() - 1;
  std::size_t i = hash & mask;
  while (slots_[i] != 0) i = (i + 1) & mask;
  return i;
}

// Doubles the slots, keeping at least half of them free.
void NameIndex::grow() {
  std::vector<std::uint64_t> old = std::move(slots_);
  slots_.assign(old.empty() ? kFirstSlots : old.size() * 2, 0);
  for (std::uint64_t slot : old)
    if (slot != 0) slots_[free_slot(hash_of(slot))] = slot;
}

void NameIndex::insert(const Probe& where, std::size_t position) {
  std::size_t i = where.slot;
  if (slots_.empty() || (filed_ + 1) * 2 > slots_.size()) {
    grow();
    i = free_slot(where.hash);
  }
  slots_[i] = (static_cast<std::uint64_t>(where.hash) << 32) | (position + 1);
  ++filed_;
}

void NameIndex::erase(const Probe& where) {
  if (where.position == kNone) return;
  --filed_;
  // Move back every later entry of the run that could no longer be reached past the hole.
  const std::size_t mask = slots_.size() - 1;
  std::size_t hole = where.slot;
  for (std::size_t i = (hole + 1) & mask; slots_[i] != 0; i = (i + 1) & mask) {
    const std::size_t home = hash_of(slots_[i]) & mask;
    // the entry stays when its home lies cyclically in (hole, i]
    const bool stays = hole < i ? (home > hole && home <= i) : (home > hole || home <= i);
    if (stays) continue;
    slots_[hole] = slots_[i];
    hole = i;
  }
  slots_[hole] = 0;
}

}  // namespace rulc

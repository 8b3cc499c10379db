// The flat name index: filing, growth and removal.
#include "compiler/name_index.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

namespace rulc {
namespace {

constexpr std::size_t kFirstSlots = 1024;
constexpr std::size_t kPastHomes = 64;  // slots past the last home slot, more as runs need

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
// of one each in a table of many megabytes. The price is longer runs of taken slots, which
// a name filed among them probes through; half the slots free keeps them short.
std::uint32_t name_hash(std::string_view name) {
  if (name.empty()) return 0;
  const std::uint64_t h = text_hash(name.data(), name.size() - 1);
  return static_cast<std::uint32_t>(h ^ (h >> 32)) + static_cast<unsigned char>(name.back());
}

NameIndex::~NameIndex() { std::free(slots_); }

// Makes the slots this many, the new ones free; those there stay where they are.
void NameIndex::resize(std::size_t slots_in_all) {
  void* p = std::realloc(slots_, slots_in_all * sizeof *slots_);
  if (!p) throw std::bad_alloc();
  slots_ = static_cast<std::uint64_t*>(p);
  if (slots_in_all > slots_in_all_)
    std::memset(slots_ + slots_in_all_, 0, (slots_in_all - slots_in_all_) * sizeof *slots_);
  slots_in_all_ = slots_in_all;
}

void NameIndex::place(std::uint64_t slot) {
  std::size_t i = home_of(slot);
  while (slots_[i] != 0) ++i;
  if (i + 1 == slots_in_all_) resize(slots_in_all_ + kPastHomes);
  slots_[i] = slot;
}

// Doubles the home slots, keeping at least half of them free. The new slots are added after
// the old ones, and each entry moves to its new home or after it: an entry's new home is its
// old one or that plus the old count. Taken in slot order, an entry filed again at its old
// home lands at or before the slot it left, where every slot passed is final already; one
// filed at a new home lands among the new slots. The few entries past the old home slots,
// which lie where new home slots begin, are set aside first and filed last.
void NameIndex::grow() {
  if (homes_ == 0) {
    homes_ = kFirstSlots;
    resize(kFirstSlots + kPastHomes);
    return;
  }
  const std::size_t old_homes = homes_;
  std::vector<std::uint64_t> past;
  for (std::size_t i = old_homes; i < slots_in_all_; ++i) {
    if (slots_[i] != 0) past.push_back(slots_[i]);
    slots_[i] = 0;
  }
  homes_ = old_homes * 2;
  resize(homes_ + kPastHomes);
  for (std::size_t i = 0; i < old_homes; ++i) {
    const std::uint64_t slot = slots_[i];
    if (slot == 0) continue;
    slots_[i] = 0;
    place(slot);
  }
  for (std::uint64_t slot : past) place(slot);
}

void NameIndex::insert(const Probe& where, std::size_t position) {
  const std::uint64_t slot = (static_cast<std::uint64_t>(where.hash) << 32) | (position + 1);
  if (homes_ == 0 || (filed_ + 1) * 2 > homes_) {
    grow();
    place(slot);
  } else {
    if (where.slot + 1 == slots_in_all_) resize(slots_in_all_ + kPastHomes);
    slots_[where.slot] = slot;
  }
  ++filed_;
}

void NameIndex::erase(const Probe& where) {
  if (where.position == kNone) return;
  --filed_;
  // Move back every later entry of the run that could no longer be reached past the hole:
  // those whose home lies at or before it.
  std::size_t hole = where.slot;
  for (std::size_t i = hole + 1; slots_[i] != 0; ++i) {
    if (home_of(slots_[i]) > hole) continue;
    slots_[hole] = slots_[i];
    hole = i;
  }
  slots_[hole] = 0;
}

}  // namespace rulc

// An index of names by open addressing over one flat array: the symbol table and the macro
// list find their entries through it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>

namespace rulc {

// The hash a name is filed under.
std::uint32_t name_hash(std::string_view name);

// Whether two names (or file names) hold the same bytes, without the call a general compare
// makes: up to eight bytes by at most two loads each, longer ones eight bytes at a time.
inline bool same_name(std::string_view a, std::string_view b) {
  const std::size_t n = a.size();
  if (n != b.size()) return false;
  const char* p = a.data();
  const char* q = b.data();
  if (n < 4) return n == 0 || (p[0] == q[0] && p[n / 2] == q[n / 2] && p[n - 1] == q[n - 1]);
  if (n <= 8) {
    std::uint32_t x[2], y[2];
    std::memcpy(&x[0], p, 4);
    std::memcpy(&x[1], p + n - 4, 4);
    std::memcpy(&y[0], q, 4);
    std::memcpy(&y[1], q + n - 4, 4);
    return x[0] == y[0] && x[1] == y[1];
  }
  auto same8 = [&](std::size_t at) {
    std::uint64_t x, y;
    std::memcpy(&x, p + at, 8);
    std::memcpy(&y, q + at, 8);
    return x == y;
  };
  for (std::size_t i = 0; i + 8 < n; i += 8)
    if (!same8(i)) return false;
  return same8(n - 8);  // the last eight, overlapping those before
}

// Each slot holds a name's hash in its high half and the position of its entry plus one in
// its low half; 0 is a free slot. Linear probing, at most half the home slots in use. A run
// of slots never wraps round to the start: it may go on past the last home slot into a few
// more, and the last slot of all is kept free, so that every probe ends at a free slot.
// Removal shifts the later entries of a run back into the hole, so no removed marker slows
// later lookups. The slots grow in place, so that the old slots are not left behind.
class NameIndex {
 public:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  NameIndex() = default;
  NameIndex(NameIndex&& other) noexcept { swap(other); }
  NameIndex& operator=(NameIndex&& other) noexcept {
    swap(other);
    return *this;
  }
  ~NameIndex();

  // Where a name stands: the position of its entry (kNone when absent) and its slot, or the
  // free slot it would take.
  struct Probe {
    std::size_t position = kNone;
    std::size_t slot = 0;
    std::uint32_t hash = 0;
  };

  // name_at(position) gives the name of the entry at a position.
  template <class NameAt>
  Probe probe(std::string_view name, const NameAt& name_at) const {
    Probe p;
    p.hash = name_hash(name);
    if (homes_ == 0) return p;
    for (p.slot = p.hash & (homes_ - 1);; ++p.slot) {
      const std::uint64_t slot = slots_[p.slot];
      if (slot == 0) return p;
      if (hash_of(slot) == p.hash && same_name(name_at(position_of(slot)), name)) {
        p.position = position_of(slot);
        return p;
      }
    }
  }
  // Files position under the name that where probed for and did not find; nothing may
  // have been inserted or erased since.
  void insert(const Probe& where, std::size_t position);
  // Takes the entry that where found out of the index.
  void erase(const Probe& where);

 private:
  static std::uint32_t hash_of(std::uint64_t slot) { return static_cast<std::uint32_t>(slot >> 32); }
  static std::size_t position_of(std::uint64_t slot) {
    return static_cast<std::size_t>(slot & 0xffffffffu) - 1;
  }
  void swap(NameIndex& other) noexcept {
    std::swap(slots_, other.slots_);
    std::swap(homes_, other.homes_);
    std::swap(slots_in_all_, other.slots_in_all_);
    std::swap(filed_, other.filed_);
  }
  std::size_t home_of(std::uint64_t slot) const { return hash_of(slot) & (homes_ - 1); }
  // Files a slot's contents at the first free slot from its home.
  void place(std::uint64_t slot);
  void resize(std::size_t slots_in_all);
  void grow();

  std::uint64_t* slots_ = nullptr;  // from malloc, so that it grows in place
  std::size_t homes_ = 0;           // home slots: a power of two, or none yet
  std::size_t slots_in_all_ = 0;    // the home slots and those past them
  std::size_t filed_ = 0;
};

}  // namespace rulc

// An index of names by open addressing over one flat array: the symbol table and the macro
// list find their entries through it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace rulc {

// The hash a name is filed under.
std::uint32_t name_hash(std::string_view name);

// Each slot holds a name's hash in its high half and the position of its entry plus one in
// its low half; 0 is a free slot. Linear probing, at most half full. Removal shifts the later
// entries of a run back into the hole, so no removed marker slows later lookups.
class NameIndex {
 public:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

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
    if (slots_.empty()) return p;
    const std::size_t mask = slots_.size() - 1;
    for (p.slot = p.hash & mask;; p.slot = (p.slot + 1) & mask) {
      const std::uint64_t slot = slots_[p.slot];
      if (slot == 0) return p;
      if (hash_of(slot) == p.hash && name_at(position_of(slot)) == name) {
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
  std::size_t free_slot(std::uint32_t hash) const;
  void grow();

  std::vector<std::uint64_t> slots_;  // a power of two in size
  std::size_t filed_ = 0;
};

}  // namespace rulc

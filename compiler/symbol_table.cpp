// The symbol index: open addressing over a flat array of hash and position.
#include <functional>

#include "compiler/rulc.h"

namespace rulc {
namespace {

constexpr std::size_t kFirstSlots = 1024;

std::uint32_t hash_of(std::uint64_t slot) { return static_cast<std::uint32_t>(slot >> 32); }
std::size_t position_of(std::uint64_t slot) {
  return static_cast<std::size_t>(slot & 0xffffffffu) - 1;
}

}  // namespace

std::uint32_t name_hash(std::string_view name) {
  const std::size_t h = std::hash<std::string_view>{}(name);
  return static_cast<std::uint32_t>(h ^ (h >> 32));
}

// The slot holding name, or the free slot where it would go.
std::size_t SymbolTable::slot_of(std::string_view name, std::uint32_t hash) const {
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    const std::uint64_t slot = slots_[i];
    if (slot == 0) return i;
    if (hash_of(slot) == hash && symbols_[position_of(slot)].sname == name) return i;
  }
}

SymbolTable::Probe SymbolTable::probe(std::string_view name) {
  Probe p;
  p.hash = name_hash(name);
  if (slots_.empty()) return p;
  p.slot = slot_of(name, p.hash);
  if (slots_[p.slot]) p.symbol = &symbols_[position_of(slots_[p.slot])];
  return p;
}

// Doubles the slots, keeping at least half of them free.
void SymbolTable::grow() {
  std::vector<std::uint64_t> old = std::move(slots_);
  slots_.assign(old.empty() ? kFirstSlots : old.size() * 2, 0);
  const std::size_t mask = slots_.size() - 1;
  for (std::uint64_t slot : old) {
    if (slot == 0) continue;
    std::size_t i = hash_of(slot) & mask;
    while (slots_[i] != 0) i = (i + 1) & mask;
    slots_[i] = slot;
  }
}

Symbol& SymbolTable::add(std::string_view name, const Probe& where) {
  std::size_t i = where.slot;
  if (slots_.empty() || (indexed_ + 1) * 2 > slots_.size()) {
    grow();
    i = slot_of(name, where.hash);
  }
  Symbol& s = symbols_.emplace_back();
  s.sname = texts_.keep(name);
  slots_[i] = (static_cast<std::uint64_t>(where.hash) << 32) | symbols_.size();
  ++indexed_;
  return s;
}

Text SymbolTable::file_name(std::string_view name) {
  if (last_file_name_ == name) return last_file_name_;
  auto it = file_names_.find(name);
  if (it == file_names_.end()) {
    const Text kept = texts_.keep(name);
    it = file_names_.emplace(kept.view(), kept).first;
  }
  return last_file_name_ = it->second;
}

void SymbolTable::remove(const Symbol* s) {
  if (slots_.empty()) return;
  std::size_t hole = slot_of(s->sname, name_hash(s->sname));
  if (slots_[hole] == 0 || &symbols_[position_of(slots_[hole])] != s) return;
  removed_.insert(s);
  --indexed_;
  // Move back every later entry of the run that may no longer be reached past the hole.
  const std::size_t mask = slots_.size() - 1;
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

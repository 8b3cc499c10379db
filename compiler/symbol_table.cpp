// The symbol table: symbols in creation order, found through the name index.
#include "compiler/rulc.h"

#include <algorithm>
#include <cstring>

namespace rulc {

SymbolTable::Probe SymbolTable::probe(std::string_view name) {
  Probe p;
  p.where = index_.probe(name, [this](std::size_t at) { return symbols_[at].sname.view(); });
  if (p.where.position != NameIndex::kNone) p.symbol = &symbols_[p.where.position];
  return p;
}

Symbol& SymbolTable::add(std::string_view name, const Probe& where) {
  index_.insert(where.where, symbols_.size());
  Symbol& s = symbols_.emplace_back();
  s.sname = texts_.keep(name);
  ask_for_next_ten(name);
  return s;
}

// Names declared in a row mostly count up, and names that differ only in their last
// character are filed side by side: while C1235 is filed, the slots of C1240 to C1249 are
// asked for, so that the next ten new names need not wait for them.
void SymbolTable::ask_for_next_ten(std::string_view name) const {
  constexpr std::size_t kLongest = 32;
  const std::size_t n = name.size();
  if (n < 2 || n > kLongest || name[n - 1] != '5') return;
  char next[kLongest];
  std::memcpy(next, name.data(), n);
  next[n - 1] = '0';
  std::size_t i = n - 1;
  while (i > 0 && next[i - 1] == '9') next[--i] = '0';
  if (i == 0 || next[i - 1] < '0' || next[i - 1] > '8') return;  // C995: C1000 is longer
  ++next[i - 1];
  index_.ask_for(name_hash(std::string_view(next, n)));
}

void SymbolTable::remove(const Symbol* s) {
  const Probe p = probe(s->sname);
  if (p.symbol != s) return;
  index_.erase(p.where);
  // grown by doubling: a program of many macros removes a parameter after every definition
  if (removed_.size() <= p.where.position)
    removed_.resize(std::max(p.where.position + 1, 2 * removed_.size()));
  removed_[p.where.position] = true;
}

namespace {

constexpr std::uint32_t kFarFile = 0xffff;  // defined_file of a symbol in far_files_

// Whether a and b hold the same bytes, eight at a time: every definition compares the
// file being read with the last one noted, and a call to memcmp cost more than the compare.
bool same_text(std::string_view a, std::string_view b) {
  const std::size_t n = a.size();
  if (n != b.size()) return false;
  auto same8 = [&](std::size_t at) {
    std::uint64_t x, y;
    std::memcpy(&x, a.data() + at, 8);
    std::memcpy(&y, b.data() + at, 8);
    return x == y;
  };
  if (n < 8) return a == b;
  for (std::size_t i = 0; i + 8 < n; i += 8)
    if (!same8(i)) return false;
  return same8(n - 8);  // the last eight, overlapping those before
}

}  // namespace

void SymbolTable::stamp_file(Symbol& s, std::string_view name) {
  if (last_file_ == 0 || !same_text(files_[last_file_ - 1], name)) {
    auto it = file_numbers_.find(name);
    if (it == file_numbers_.end()) {
      const Text kept = texts_.keep(name);
      files_.push_back(kept);
      it = file_numbers_.emplace(kept.view(), static_cast<std::uint32_t>(files_.size())).first;
    }
    last_file_ = it->second;
  }
  if (last_file_ < kFarFile) {
    s.defined_file = static_cast<std::uint16_t>(last_file_);
  } else {
    s.defined_file = kFarFile;
    far_files_[&s] = last_file_;
  }
}

Text SymbolTable::file_of(const Symbol& s) const {
  std::uint32_t file = s.defined_file;
  if (file == kFarFile) {
    const auto it = far_files_.find(&s);
    file = it == far_files_.end() ? 0 : it->second;
  }
  return file == 0 ? Text() : files_[file - 1];
}

}  // namespace rulc

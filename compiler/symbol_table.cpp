// The symbol table: symbols in creation order, found through the name index.
#include "compiler/rulc.h"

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
  if (removed_.size() <= p.where.position) removed_.resize(p.where.position + 1);
  removed_[p.where.position] = true;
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

}  // namespace rulc

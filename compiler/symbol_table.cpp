// The symbol table: symbols in creation order, found through the name index.
#include "compiler/rulc.h"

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
  return s;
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

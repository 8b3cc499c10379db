// The symbol table: symbols in creation order, found through the name index.
#include "compiler/rulc.h"

#include <algorithm>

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
  // grown by doubling: a program of many macros removes a parameter after every definition
  if (removed_.size() <= p.where.position)
    removed_.resize(std::max(p.where.position + 1, 2 * removed_.size()));
  removed_[p.where.position] = true;
}

namespace {

constexpr std::uint32_t kFarFile = 0xffff;  // defined_file of a symbol in far_files_

}  // namespace

void SymbolTable::stamp_file(Symbol& s, std::string_view name) {
  if (last_file_ == 0 || !same_name(files_[last_file_ - 1], name)) {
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

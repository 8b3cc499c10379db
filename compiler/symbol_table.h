// The symbol table: every name of a program, its symbol, and the files of the definitions.
#pragma once

#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "compiler/name_index.h"
#include "compiler/symbol_blocks.h"
#include "compiler/text_store.h"

namespace rulc {

struct Symbol;  // compiler/rulc.h
using SymbolBlocks = StableBlocks<Symbol>;

// Every name of the program, in one flat namespace. Lookup is exact and case-sensitive.
// Symbols stay where they were created, in creation order, for the symbol listing; a macro
// parameter's symbol leaves the index when its definition ends and is marked removed.
class SymbolTable {
 public:
  // Where a name stands in the index: its symbol, or the free slot it would take.
  struct Probe {
    Symbol* symbol = nullptr;
    NameIndex::Probe where;
  };
  Probe probe(std::string_view name);
  // The symbol of exactly this name, or nullptr.
  Symbol* find(std::string_view name) { return probe(name).symbol; }
  // A new zero-filled symbol of this name, after all others, where the probe of that name
  // found no symbol; nothing may have been added or removed since.
  Symbol& add(std::string_view name, const Probe& where);
  Symbol& add(std::string_view name) { return add(name, probe(name)); }
  // Takes s out of the index; it keeps its place in creation order.
  void remove(const Symbol* s);
  // Whether the symbol at this place in creation order has been removed.
  bool removed(std::size_t position) const {
    return position < removed_.size() && removed_[position];
  }
  // Every symbol ever created, removed ones included, in creation order.
  const SymbolBlocks& in_order() const { return symbols_; }

  // A copy of text for a symbol's fields, kept as long as the table.
  Text keep(std::string_view text) { return texts_.keep(text); }
  // A long name's text, held so that adding its symbol takes the block over (TextStore).
  Text hold(MallocBlock block, std::size_t size) { return texts_.hold(std::move(block), size); }
  void release_held() { texts_.release_held(); }
  Text adopt(MallocBlock block, std::size_t size) { return texts_.adopt(std::move(block), size); }
  // Notes the file of a definition of s: one copy of each file name, however many
  // definitions.
  void stamp_file(Symbol& s, std::string_view name);
  // The file noted for s; empty for a system definition.
  Text file_of(const Symbol& s) const;

 private:
  NameIndex index_;  // positions in symbols_
  SymbolBlocks symbols_;
  std::vector<bool> removed_;  // by position; at least as long as the last removed one needs
  TextStore texts_;
  // Every file name noted, numbered from 1 in the order first noted; the keys view them.
  std::vector<Text> files_;
  std::unordered_map<std::string_view, std::uint32_t> file_numbers_;
  std::uint32_t last_file_ = 0;
  // Symbols stamped with a file numbered past what defined_file holds, a file each.
  std::unordered_map<const Symbol*, std::uint32_t> far_files_;
};

}  // namespace rulc

// The symbol table: exact lookup, creation in source order, string constants and the
// definition stamp every declaration ends with.
#include "compiler/symbols.h"

#include <functional>
#include "compiler/diagnostics.h"

namespace rulc {

namespace {

constexpr std::size_t kFirstSlots = 1024;

// The slot holding name, or the free slot where it would go.
SymbolSlot& find_slot(SymbolTable& t, std::string_view name, std::size_t hash) {
  const std::size_t mask = t.slots.size() - 1;
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    SymbolSlot& slot = t.slots[i];
    if (!slot.symbol && !slot.removed) return slot;
    if (slot.symbol && slot.hash == hash && slot.symbol->sname == name) return slot;
  }
}

// Keeps at least a quarter of the slots free, dropping removed entries on the way.
void make_room(SymbolTable& t) {
  if (!t.slots.empty() && (t.occupied + 1) * 4 <= t.slots.size() * 3) return;
  std::vector<SymbolSlot> old = std::move(t.slots);
  std::size_t live = 0;
  for (const SymbolSlot& slot : old) live += slot.symbol ? 1 : 0;
  std::size_t size = kFirstSlots;
  while ((live + 1) * 2 > size) size *= 2;
  t.slots.assign(size, SymbolSlot{});
  t.occupied = live;
  for (const SymbolSlot& slot : old)
    if (slot.symbol) {
      const std::size_t mask = size - 1;
      std::size_t i = slot.hash & mask;
      while (t.slots[i].symbol) i = (i + 1) & mask;
      t.slots[i] = slot;
    }
}

}  // namespace

Symbol* symbol_lookup(Compilation& c, std::string_view name, bool add) {
  SymbolTable& t = c.symbols;
  const std::size_t hash = std::hash<std::string_view>{}(name);
  if (!t.slots.empty()) {
    if (SymbolSlot& slot = find_slot(t, name, hash); slot.symbol) return slot.symbol;
  }
  if (!c.defining_symbol)
    myabort(c, 11, "Symbol \"%s\" not previously defined", std::string(name).c_str());
  if (!add) return nullptr;
  make_room(t);
  Symbol& s = t.symbols.emplace_back();
  s.sname = name;
  if (c.naming_macro) s.stype = ST_MACRO;
  find_slot(t, name, hash) = SymbolSlot{hash, &s, false};
  ++t.occupied;
  return &s;
}

void remove_symbol(Compilation& c, Symbol* s) {
  SymbolTable& t = c.symbols;
  if (t.slots.empty()) return;
  SymbolSlot& slot = find_slot(t, s->sname, std::hash<std::string_view>{}(s->sname));
  if (slot.symbol != s) return;
  slot = SymbolSlot{0, nullptr, true};
  t.removed.insert(s);
}

const char* kind_name(int stype) {
  switch (stype) {
    case ST_NUMERIC_CONSTANT: return "numeric constant";
    case ST_STRING_CONSTANT: return "string constant";
    case ST_VARIABLE: return "number";
    case ST_TIMER: return "timer";
    case ST_MACRO: return "macro";
    default: return "<UNKNOWN>";
  }
}

const char* origin_name(int defined) { return defined == DEF_SYSTEM ? "system" : "user"; }

void stamp_definition(Compilation& c, Symbol& s) {
  s.defined = DEF_USER;
  s.defined_lineno = c.lineno;
  s.defined_filename = c.working_filename;
  c.new_comment.clear();
  c.defining_symbol = false;
}

void define_variable_string(Compilation& c, int type, Symbol* variable, const String* string) {
  const std::string& text = string->value;
  if (variable->defined != DEF_NONE) {
    if (variable->stype == ST_STRING_CONSTANT)
      warning(c, "Overwriting %s definition of %s (was \"%s\", now \"%s\")",
              origin_name(variable->defined), variable->sname.c_str(), variable->string.c_str(),
              text.c_str());
    else if (variable->stype == ST_NUMERIC_CONSTANT)
      warning(c, "Overwriting %s definition of %s (was %d, now \"%s\")",
              origin_name(variable->defined), variable->sname.c_str(), variable->number,
              text.c_str());
    else
      warning(c, "Overwriting user definition of %s (was function \"%s\", now \"%s\")",
              variable->sname.c_str(), variable->string.c_str(), text.c_str());
  }
  // number and snumber stay: a variable redefined as a string keeps its number taken
  variable->string = text;
  variable->stype = type;
  stamp_definition(c, *variable);
}

void initialize_constant_numeric(Compilation& c, std::string_view name, int value) {
  Symbol* s = symbol_lookup(c, name, true);
  s->number = value;
  s->stype = ST_NUMERIC_CONSTANT;
  s->defined = DEF_SYSTEM;
  s->defined_lineno = 0;
  s->defined_filename.clear();
}

void initialize_constant_string(Compilation& c, std::string_view name, std::string_view text) {
  Symbol* s = symbol_lookup(c, name, true);
  s->string = text;
  s->stype = ST_STRING_CONSTANT;
  s->defined = DEF_SYSTEM;
  s->defined_lineno = 0;
  s->defined_filename.clear();
}

}  // namespace rulc

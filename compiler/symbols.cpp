// The symbol table: exact lookup, creation in source order, string constants and the
// definition stamp every declaration ends with.
#include "compiler/symbols.h"

#include "compiler/diagnostics.h"

namespace rulc {

// One probe serves both the search and the insertion: the free slot it finds goes to add(), which
// works because the table does not change in between. The defining_symbol test comes before the
// add test, so a missing name outside a declaration is fatal even when add is false; nullptr comes
// back when a declaration is open and add is false.
Symbol* symbol_lookup(Compilation& c, std::string_view name, bool add) {
  const SymbolTable::Probe where = c.symbols.probe(name);
  if (where.symbol) return where.symbol;
  if (!c.defining_symbol)
    // the message is cut to kMessageMax characters: a longer name would only be copied whole
    fatal(c, kNameError, "Symbol \"%s\" not previously defined",
          std::string(name.substr(0, kMessageMax)).c_str());
  if (!add) return nullptr;
  Symbol& s = c.symbols.add(name, where);
  if (c.naming_macro) s.stype = ST_MACRO;
  return &s;
}

void remove_symbol(Compilation& c, Symbol* s) { c.symbols.remove(s); }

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

// DEF_NONE would also read as "user", so the redefinition checks test for it before they call
// this.
const char* origin_name(int defined) { return defined == DEF_SYSTEM ? "system" : "user"; }

// Once defining_symbol is cleared, an unknown name is fatal in symbol_lookup. Clearing new_comment
// drops the declaration's text, so a record that carries that text must be added before this call.
void stamp_definition(Compilation& c, Symbol& s) {
  s.defined = DEF_USER;
  s.defined_lineno = c.lineno;
  c.symbols.stamp_file(s, c.working_filename);
  c.new_comment.clear();
  c.text_dropped = false;
  c.defining_symbol = false;
}

// string may be null when kept is given, and must not be otherwise.
void define_variable_string(Compilation& c, int type, Symbol* variable, const String* string,
                            const Text* kept) {
  const char* text = kept ? kept->c_str() : string->value.c_str();
  // The messages print the old kind and value, so they have to come before the assignments below.
  if (variable->defined != DEF_NONE) {
    if (variable->stype == ST_STRING_CONSTANT)
      warning(c, c.declared_name, "Overwriting %s definition of %s (was \"%s\", now \"%s\")",
              origin_name(variable->defined), variable->sname.c_str(), variable->string.c_str(),
              text);
    else if (variable->stype == ST_NUMERIC_CONSTANT)
      warning(c, c.declared_name, "Overwriting %s definition of %s (was %d, now \"%s\")",
              origin_name(variable->defined), variable->sname.c_str(), variable->number,
              text);
    else
      warning(c, c.declared_name, "Overwriting user definition of %s (was function \"%s\", now \"%s\")",
              variable->sname.c_str(), variable->string.c_str(), text);
  }
  // number and snumber stay: a variable redefined as a string keeps its number taken
  variable->string = kept ? *kept : c.symbols.keep(string->value);
  variable->stype = type;
  stamp_definition(c, *variable);
}

// Needs defining_symbol set, or a new name is fatal in symbol_lookup. File number 0 makes file_of
// return the empty text.
void initialize_constant_numeric(Compilation& c, std::string_view name, int value) {
  Symbol* s = symbol_lookup(c, name, true);
  s->number = value;
  s->stype = ST_NUMERIC_CONSTANT;
  s->defined = DEF_SYSTEM;
  s->defined_lineno = 0;
  s->defined_file = 0;
}

void initialize_constant_string(Compilation& c, std::string_view name, std::string_view text) {
  Symbol* s = symbol_lookup(c, name, true);
  s->string = c.symbols.keep(text);
  s->stype = ST_STRING_CONSTANT;
  s->defined = DEF_SYSTEM;
  s->defined_lineno = 0;
  s->defined_file = 0;
}

}  // namespace rulc

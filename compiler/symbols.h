// The symbol table: lookup and creation, string constants, and the stamp of a definition.
#pragma once

#include <string_view>

#include "compiler/rulc.h"

namespace rulc {

// The symbol of name; a missing one is created while a declaration's name is expected (when
// add is set) and is fatal otherwise.
Symbol* symbol_lookup(Compilation& c, std::string_view name, bool add);
// Takes a macro parameter's symbol out of the table once its definition has ended.
void remove_symbol(Compilation& c, Symbol* s);

// The name of a symbol kind as "already defined as a %s" prints it.
const char* kind_name(int stype);
// "user" or "system", after the origin of an earlier definition.
const char* origin_name(int defined);
// Stamps a user definition at the current file and line and ends the declaration: its text
// is dropped and names are classified again.
void stamp_definition(Compilation& c, Symbol& s);

// Defines a string constant.
// kept: the value already kept, in place of string's
void define_variable_string(Compilation& c, int type, Symbol* variable, const String* string,
                            const Text* kept = nullptr);

// System constants, defined while defining_symbol is set.
void initialize_constant_numeric(Compilation& c, std::string_view name, int value);
void initialize_constant_string(Compilation& c, std::string_view name, std::string_view text);

}  // namespace rulc

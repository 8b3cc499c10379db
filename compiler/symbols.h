// Definitions of names: constants, variables, timers, aliases and the system constants.
#pragma once

#include <string>
#include <string_view>

#include "compiler/rulc.h"

namespace rulc {

// Defines a numeric constant (ST_NUMERIC_CONSTANT), a variable (ST_VARIABLE) or a timer
// (ST_TIMER): variable_no is the number written in parentheses, number the constant's value or
// the initial value, initialize set when an initial value was written.
void define_variable_numeric(Compilation& c, int type, const Number* variable_no, Symbol* variable,
                             const Number* number, bool initialize);
// Defines a string constant.
void define_variable_string(Compilation& c, int type, Symbol* variable, const String* string);
// Makes name stand for the keyword, connective or operator written in word.
void define_alias(Compilation& c, Symbol* name, const String* word);

// The name of a symbol kind as "already defined as a %s" prints it.
const char* kind_name(int stype);
// "user" or "system", after the origin of an earlier definition.
const char* origin_name(int defined);
// Stamps a user definition at the current file and line and ends the declaration: its text
// is dropped and names are classified again.
void stamp_definition(Compilation& c, Symbol& s);
// Takes a macro parameter's symbol out of the table once its definition has ended.
void remove_symbol(Compilation& c, Symbol* s);

// The next variable or timer number (or the written one, checked) recorded for owner.
int get_variable_number(Compilation& c, int kind, bool reserve_one, const Number* written,
                        const std::string& owner);

// System constants, defined while defining_symbol is set.
void initialize_constant_numeric(Compilation& c, std::string_view name, int value);
void initialize_constant_string(Compilation& c, std::string_view name, std::string_view text);

// Prepares a compilation: record areas, number tables, system constants, the guard records of
// the preamble and its guard variable.
void initialize_pgm(Compilation& c);

}  // namespace rulc

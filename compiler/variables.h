// Numeric constants, variables and timers: redefinition rules, numbering, and the preamble
// assignment of an initial value.
#pragma once

#include <string>
#include <string_view>

#include "common/language_names.h"
#include "compiler/rulc.h"

namespace rulc {

// The controller keeps variables 60..79 for itself: automatic numbers skip them, and
// assigning one draws a warning.
inline constexpr int kReservedFirst = 60;
inline constexpr int kReservedLast = 79;
constexpr bool is_reserved_variable(int number) {
  return number >= kReservedFirst && number <= kReservedLast;
}

// The guard variable of the initialisation preamble.
inline constexpr std::string_view kGuardName = tarsel::kGuardVariableName;

// Defines a numeric constant (ST_NUMERIC_CONSTANT), a variable (ST_VARIABLE) or a timer
// (ST_TIMER): variable_no is the number written in parentheses, number the constant's value or
// the initial value, initialize set when an initial value was written.
void define_variable_numeric(Compilation& c, int type, const Number* variable_no, Symbol* variable,
                             const Number* number, bool initialize);

// The next variable or timer number (or the written one, checked) recorded for owner, a text
// the symbol table keeps.
int get_variable_number(Compilation& c, int kind, bool reserve_one, const Number* written,
                        Text owner);

// The guard variable's number, once every declaration has its own: the lowest automatic number
// that none has taken, written numbers included.
int guard_variable_number(Compilation& c, Text owner);

}  // namespace rulc

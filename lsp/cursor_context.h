// What the grammar expects where the cursor stands, read from the text before it: enough for
// completion and signature help, which must answer while the text does not parse.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace rul_lsp {

enum class Place {
  TopLevel,    // where an item starts: a declaration, a macro, a rule, an include
  Condition,   // where a condition starts: after "if (", "&&", "||"
  Statement,   // where an action or a macro call starts
  Operand,     // an operand of a call: see callee and operand
  Value,       // after a comparison or an assignment operator
  NewName,     // after a declaring keyword
  ParameterType,  // where a macro's parameter list takes a type
  AfterOperand,   // after a complete operand: the operators that may follow
  Nothing,        // in a comment or a string, or where no word may follow
  Other,
};

struct CursorContext {
  Place place = Place::Other;
  std::string callee;       // the statement word or macro whose parentheses hold the cursor
  bool callee_condition = false;  // that call is a condition; after an operand, in a condition
  bool compared = false;    // after an operand: the operand of a comparison's right side
  bool after_call = false;  // after an operand: a call's closing parenthesis
  std::size_t operand = 0;  // which operand of it, from 0
  std::string prefix;       // the part of a name typed before the cursor
};

// The context at byte offset of text, read from byte from on: the start of the text, or a
// place where an item starts outside any bracket.
CursorContext cursor_context(std::string_view text, std::size_t offset, std::size_t from = 0);

}  // namespace rul_lsp

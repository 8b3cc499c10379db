// Steps every condition and action emitter shares: starting an instruction of a kind, and
// a variable in place of a number.
#pragma once

#include <string>
#include <vector>

#include "common/constants.h"
#include "common/instruction_set.h"
#include "compiler/operand_values.h"
#include "compiler/operands.h"

namespace rulc {

// Clears all six fields, then sets the code (before the connective) and subcode of the kind,
// with low in the subcode's low nibble (a comparison code or an operator).
inline void begin_instruction(Compilation& c, tarsel::KindId id, int low = 0) {
  const tarsel::KindInfo& k = tarsel::kind_info(id);
  c.fields = InstructionFields{};
  c.fields.code = tarsel::base_code(k);
  c.fields.subcode = k.kind + low;
}

// Starts the assignment to a timer (written with the low nibble 3, which readers ignore) or
// to a variable (with its operator, 0 for "="). Returns the kind begun.
inline tarsel::KindId begin_assignment(Compilation& c, bool timer, int op) {
  constexpr int kTimerAssignLow = 3;
  const tarsel::KindId id = timer ? tarsel::KindId::TimerAssign : tarsel::KindId::VariableAssign;
  begin_instruction(c, id, timer ? kTimerAssignLow : op);
  return id;
}

// The variable or timer number a name operand stands for, seen through the macro call.
inline int symbol_number(Compilation& c, const Symbol* name) {
  const Symbol* s = retrieve_symbol(c, name);
  return s ? s->snumber : 0;
}

// The comparand is a variable: its number in the constant word, marked in address_MSB with
// the flag bit of the kind begun.
inline void set_variable_operand(Compilation& c, tarsel::KindId id, const Symbol* variable) {
  convert_LSB_MSB(c, 1, symbol_number(c, variable));
  c.fields.address_MSB += static_cast<int>(tarsel::variable_flag_bit(tarsel::kind_info(id)));
}

}  // namespace rulc

// Macro body entries: how an action emitter records itself in the macro body being defined,
// and the replay of a recorded entry.
#pragma once

#include <array>

#include "compiler/actions.h"

namespace rulc {

inline Operand recorded_operand(const Number* n) { return n ? Operand(*n) : Operand(); }
inline Operand recorded_operand(const String* s) { return s ? Operand(*s) : Operand(); }
inline Operand recorded_operand(const Symbol* s) { return s ? Operand(*s) : Operand(); }

// Appends an entry for action with copies of its operands to the macro being defined.
void record_entry(Compilation& c, Action action, std::array<Operand, 5> params);

// While a macro body is read, records the call and says so: the emitter then returns and
// the checks run when the macro is called. Operands go in the emitter's argument order.
template <class... Operands>
bool recorded(Compilation& c, Action action, const Operands*... operands) {
  static_assert(sizeof...(Operands) <= 5, "an entry holds at most five operands");
  if (!c.defining_macro) return false;
  record_entry(c, action, {recorded_operand(operands)...});
  return true;
}

// Calls the emitter an entry recorded, with the entry's operands (macro expansion).
void replay_entry(Compilation& c, const Entry& entry);

}  // namespace rulc

// Macro body entries: how an action emitter records itself in the macro body being defined,
// and how the entry replays it.
#pragma once

#include <array>
#include <cstddef>
#include <utility>
#include <variant>

#include "compiler/actions.h"

namespace rulc {

inline Operand recorded_operand(const Number* n) { return n ? Operand(*n) : Operand(); }
inline Operand recorded_operand(const String* s) { return s ? Operand(*s) : Operand(); }
inline Operand recorded_operand(const Symbol* s) { return s ? Operand(*s) : Operand(); }

// The replay of an emitter: it is called with the entry's operands, in its own argument
// order, each the recorded copy or a null pointer where none was recorded.
template <class Emitter>
struct EmitterReplay;
template <class... Operands>
struct EmitterReplay<void (*)(Compilation&, const Operands*...)> {
  static_assert(sizeof...(Operands) <= 5, "an entry holds at most five operands");
  template <auto emitter>
  static void replay(Compilation& c, const Entry& e) {
    call<emitter>(c, e, std::index_sequence_for<Operands...>{});
  }
  template <auto emitter, std::size_t... I>
  static void call(Compilation& c, const Entry& e, std::index_sequence<I...>) {
    emitter(c, std::get_if<Operands>(&e.params[I])...);
  }
};
template <auto emitter>
inline constexpr Replay kReplay = &EmitterReplay<decltype(emitter)>::template replay<emitter>;

// Appends an entry with copies of its operands to the macro being defined.
void record_entry(Compilation& c, Replay replay, std::array<Operand, 5> params);

// While a macro body is read, records the call of emitter and says so: the emitter then
// returns and its checks run when the macro is called. The operands are the emitter's own.
template <auto emitter, class... Operands>
bool recorded(Compilation& c, const Operands*... operands) {
  if (!c.defining_macro) return false;
  record_entry(c, kReplay<emitter>, {recorded_operand(operands)...});
  return true;
}

}  // namespace rulc

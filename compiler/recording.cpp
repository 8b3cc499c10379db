// Macro body entries: recording an action's operands, and replaying them through the same
// emitter as a statement written in place.
#include "compiler/recording.h"

#include <utility>
#include "compiler/actions.h"

namespace rulc {
namespace {

// The recorded operand at position i, or nullptr where none was recorded.
template <class T>
const T* arg(const Entry& e, int i) {
  // A slot of another type gives nullptr too, just like an empty one, so a T that differs from
  // what was recorded loses the operand without any error.
  return std::get_if<T>(&e.params[static_cast<std::size_t>(i)]);
}

}  // namespace

void record_entry(Compilation& c, Action action, std::array<Operand, 5> params) {
  // With no working macro the entry is dropped, yet recorded() still returns true while
  // defining_macro is set.
  if (!c.working_macro) return;
  Entry entry;
  entry.action = action;
  entry.params = std::move(params);
  // The entry's macro, args and comment keep their defaults here; only action and params are
  // filled.
  c.working_macro->entries.push_back(std::move(entry));
}

// Each case must read the slots in the order and with the types its emitter passed to recorded().
// The pointers handed on point into e, so e must stay in place until the emitter returns.
void replay_entry(Compilation& c, const Entry& e) {
  // There is no default case: an Action without a case here would replay as nothing.
  switch (e.action) {
    case Action::MacroCall: return;  // a nested macro call expands itself
    case Action::ModulePoint:
      return then_module_point(c, arg<String>(e, 0), arg<Number>(e, 1), arg<Number>(e, 2),
                               arg<String>(e, 3));
    case Action::SetSlaveVariable:
      return then_set_slave_variable(c, arg<String>(e, 0), arg<Number>(e, 1), arg<Number>(e, 2),
                                     arg<Number>(e, 3));
    case Action::LoadDataTo:
      return then_load_data_to(c, arg<Symbol>(e, 0));
    case Action::TransmitX10:
      return then_transmit_x10(c, arg<String>(e, 0), arg<Number>(e, 1), arg<Number>(e, 2));
    case Action::Assignment:
      // Slots 0 and 3 hold symbols, 1 and 2 numbers; an operand that was null when recorded comes
      // back as nullptr.
      return then_assignment(c, arg<Symbol>(e, 0), arg<Number>(e, 1), arg<Number>(e, 2),
                             arg<Symbol>(e, 3));
    case Action::TransmitIr:
      // This form fills all five slots, the most recorded() accepts.
      return then_transmit_ir(c, arg<String>(e, 0), arg<Number>(e, 1), arg<Number>(e, 2),
                              arg<Number>(e, 3), arg<Symbol>(e, 4));
    case Action::SendRcsX10:
      return then_send_rcs_x10(c, arg<String>(e, 0), arg<String>(e, 1), arg<Number>(e, 2));
    case Action::SendGandryThermostat:
      return then_send_gandry_thermostat(c, arg<Number>(e, 0), arg<String>(e, 1),
                                         arg<Number>(e, 2));
    case Action::X10PresetDim:
      return then_x10_preset_dim(c, arg<Number>(e, 0), arg<String>(e, 1), arg<Number>(e, 2),
                                 arg<Number>(e, 3));
    // On and off record the same operand types, so only the action tells them apart.
    case Action::X10QuickOn:
      return then_x10_quick_on(c, arg<String>(e, 0), arg<Number>(e, 1));
    case Action::X10QuickOff:
      return then_x10_quick_off(c, arg<String>(e, 0), arg<Number>(e, 1));
    case Action::SendPage:
      return then_send_page(c, arg<Number>(e, 0));
    case Action::TransmitX10Group:
      return then_transmit_x10_group(c, arg<String>(e, 0), arg<Number>(e, 1), arg<Number>(e, 2));
    case Action::TransmitVoxlet:
      return then_transmit_voxlet(c, arg<String>(e, 0), arg<Number>(e, 1), arg<Number>(e, 2));
    case Action::TransmitAsciiMessage:
      return then_transmit_ascii_message(c, arg<String>(e, 0), arg<Number>(e, 1),
                                         arg<Number>(e, 2), arg<Symbol>(e, 3));
  }
}

}  // namespace rulc

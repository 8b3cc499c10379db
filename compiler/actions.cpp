// Action emitters: one action instruction from each action statement, or, in a macro
// body, an entry that replays the statement when the macro is called.
#include "compiler/emit_support.h"
#include "compiler/recording.h"

namespace rulc {
namespace {

using tarsel::KindId;

// Variables the controller keeps for itself; assigning one draws a warning.
constexpr int kReservedFirst = 60;
constexpr int kReservedLast = 79;
// The subcode low nibble written for a timer assignment (readers ignore it).
constexpr int kTimerAssignLow = 3;

}  // namespace

void then_module_point(Compilation& c, const String*, const Number*, const Number*, const String*) {
  myabort(c, 1, "then_module_point is not built yet");
}

void then_set_slave_variable(Compilation& c, const String*, const Number*, const Number*, const Number*) {
  myabort(c, 1, "then_set_slave_variable is not built yet");
}

void then_load_data_to(Compilation& c, const Symbol*) {
  myabort(c, 1, "then_load_data_to is not built yet");
}

void then_transmit_x10(Compilation& c, const String*, const Number*, const Number*) {
  myabort(c, 1, "then_transmit_x10 is not built yet");
}

void then_assignment(Compilation& c, const Symbol* variable, const Number* operation,
                     const Number* number, const Symbol* variable2) {
  if (recorded(c, Action::Assignment, variable, operation, number, variable2)) return;
  const Symbol* left = retrieve_symbol(c, variable);
  const int op = retrieve_number(c, operation);
  const int left_number = left ? left->snumber : 0;
  // a name that is no timer is assigned as a variable
  if (left && left->stype == ST_TIMER) {
    if (op != 0) myabort(c, 20, "only \"=\" assignment allowed on a timer");
    begin_instruction(c, KindId::TimerAssign, kTimerAssignLow);
  } else {
    if (left_number >= kReservedFirst && left_number <= kReservedLast)
      warning(c, "Variable #%d reserved, Make sure you mean to use it", left_number);
    begin_instruction(c, KindId::VariableAssign, op);
  }
  convert_LSB_MSB(c, 0, left_number);
  if (variable2)
    set_variable_operand(c, variable2);
  else
    convert_LSB_MSB(c, 1, check_number(c, number, "number", 0, 65535));
}

void then_transmit_ir(Compilation& c, const String*, const Number*, const Number*, const Number*, const Symbol*) {
  myabort(c, 1, "then_transmit_ir is not built yet");
}

void then_send_rcs_x10(Compilation& c, const String*, const String*, const Number*) {
  myabort(c, 1, "then_send_rcs_x10 is not built yet");
}

void then_send_gandry_thermostat(Compilation& c, const Number*, const String*, const Number*) {
  myabort(c, 1, "then_send_gandry_thermostat is not built yet");
}

void then_x10_preset_dim(Compilation& c, const Number*, const String*, const Number*, const Number*) {
  myabort(c, 1, "then_x10_preset_dim is not built yet");
}

void then_x10_quick_on(Compilation& c, const String*, const Number*) {
  myabort(c, 1, "then_x10_quick_on is not built yet");
}

void then_x10_quick_off(Compilation& c, const String*, const Number*) {
  myabort(c, 1, "then_x10_quick_off is not built yet");
}

void then_send_page(Compilation& c, const Number*) {
  myabort(c, 1, "then_send_page is not built yet");
}

void then_transmit_x10_group(Compilation& c, const String*, const Number*, const Number*) {
  myabort(c, 1, "then_transmit_x10_group is not built yet");
}

void then_transmit_voxlet(Compilation& c, const String*, const Number*, const Number*) {
  myabort(c, 1, "then_transmit_voxlet is not built yet");
}

void then_transmit_ascii_message(Compilation& c, const String*, const Number*, const Number*, const Symbol*) {
  myabort(c, 1, "then_transmit_ascii_message is not built yet");
}

}  // namespace rulc

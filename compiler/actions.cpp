// Action emitters (placeholders until the statements are built).
#include "compiler/emitters.h"

namespace rulc {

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

void then_assignment(Compilation& c, const Symbol*, const Number*, const Number*, const Symbol*) {
  myabort(c, 1, "then_assignment is not built yet");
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

void replay_entry(Compilation& c, const Entry&) {
  myabort(c, 1, "replay_entry is not built yet");
}

}  // namespace rulc

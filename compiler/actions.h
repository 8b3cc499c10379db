// Action emitters: one action instruction from each action statement, or, in a macro body,
// an entry that replays the statement when the macro is called. An absent operand is a null
// pointer.
#pragma once

#include "compiler/rulc.h"

namespace rulc {

// While a macro body is recorded (c.defining_macro) each records an Entry in
// c.working_macro instead of filling the fields; the entry calls it again at each call.
void then_module_point(Compilation& c, const String* module_point, const Number* module,
                       const Number* point, const String* status);
void then_set_slave_variable(Compilation& c, const String* slave_type, const Number* module,
                             const Number* variable, const Number* value);
void then_load_data_to(Compilation& c, const Symbol* variable);
void then_transmit_x10(Compilation& c, const String* x10_code, const Number* key_code,
                       const Number* repeat);
void then_assignment(Compilation& c, const Symbol* variable, const Number* operation,
                     const Number* number, const Symbol* variable2);
void then_transmit_ir(Compilation& c, const String* module_zone, const Number* module,
                      const Number* zone, const Number* ir, const Symbol* variable);
void then_send_rcs_x10(Compilation& c, const String* x10, const String* command,
                       const Number* setpoint);
void then_send_gandry_thermostat(Compilation& c, const Number* gandry, const String* command,
                                 const Number* setpoint);
void then_x10_preset_dim(Compilation& c, const Number* which, const String* x10_code,
                         const Number* key_code, const Number* dim_level);
void then_x10_quick_on(Compilation& c, const String* x10_code, const Number* key_code);
void then_x10_quick_off(Compilation& c, const String* x10_code, const Number* key_code);
void then_send_page(Compilation& c, const Number* message_no);
void then_transmit_x10_group(Compilation& c, const String* house_code, const Number* command,
                             const Number* preset);
void then_transmit_voxlet(Compilation& c, const String* module_message, const Number* module,
                          const Number* message);
void then_transmit_ascii_message(Compilation& c, const String* module_message,
                                 const Number* module, const Number* string,
                                 const Symbol* variable);

}  // namespace rulc

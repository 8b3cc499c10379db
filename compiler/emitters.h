// The condition and action emitters and the operand conversions they share.
// An emitter checks its operands and fills the instruction fields; the grammar then
// commits the instruction with add_instruction. An absent operand is a null pointer.
#pragma once

#include <string>

#include "compiler/rulc.h"

namespace rulc {

// ---- Operand conversions ----------------------------------------------------------------
// Module/other kinds of convert_module_other.
enum ModuleOther : int {
  MO_PARAM = 1,          // module/param, 0..31
  MO_POINT = 2,          // module/point, 0..15
  MO_ZONE = 3,           // module/zone, 0..15; module 0 has zone 0 only
  MO_MESSAGE = 4,        // module/voxlet message, 0..31
  MO_BUTTON = 5,         // module/button
  MO_ASCII_MESSAGE = 6,  // module/ASCII message, 0..127
};
// Status text kinds of convert_text.
enum TextKind : int { TK_IO_STATE = 1, TK_STATUS = 2, TK_X10_STATUS = 3 };

// selector 0: the address word; otherwise the constant word.
void convert_LSB_MSB(Compilation& c, int selector, int value);
void convert_module_other(Compilation& c, int kind, const String* combined, const Number* module,
                          const Number* other);
void convert_x10_code(Compilation& c, const String* x10_code, const Number* key_code);
void convert_text(Compilation& c, int kind, const String* text);
// Decimal value of a text of digits only; -1 when empty or holding anything else.
int convert_number(const std::string& text);
void lc_string(std::string& text);

// ---- Conditions ---------------------------------------------------------------------------
void if_compare(Compilation& c, const Symbol* name, int condition_code, const Number* number,
                const Symbol* variable);
void if_module_point(Compilation& c, const String* module_point, const Number* module,
                     const Number* point, const String* status);
void if_module_param(Compilation& c, const String* module_param, const Number* module,
                     const Number* param, int condition_code, const Number* number,
                     const Symbol* variable);
void if_receive_x10(Compilation& c, const String* x10_code, const Number* key_code);
void if_gandry_data(Compilation& c, const Number* gandry_number, int condition_code,
                    const Number* number, const Symbol* variable);
void if_time_of_day(Compilation& c, int condition_code, const String* time,
                    const Symbol* variable);
void if_month(Compilation& c, int condition_code, const Number* number, const Symbol* variable);
void if_day_of_month(Compilation& c, int condition_code, const Number* number,
                     const Symbol* variable);
void if_day_of_week(Compilation& c, int condition_code, const Number* number,
                    const Symbol* variable);
void if_year(Compilation& c, int condition_code, const Number* number, const Symbol* variable);
void if_date(Compilation& c, int condition_code, const String* date);
void if_receive_ir(Compilation& c, const Number* module, const Number* ir);
void if_x10_status_change(Compilation& c, const String* x10_code, const Number* key_code,
                          const String* status);
void if_io_error_occurs(Compilation& c);
void if_touch_button_pressed(Compilation& c, const String* module_button, const Number* module,
                             const Number* button);

// ---- Actions ------------------------------------------------------------------------------
// While a macro body is recorded (c.defining_macro) each records an Entry in
// c.working_macro instead of filling the fields; replay_entry calls it again.

// The action emitters, as Entry::action names them (-1 there is a nested macro call).
enum class Action : int {
  ModulePoint,
  SetSlaveVariable,
  LoadDataTo,
  TransmitX10,
  Assignment,
  TransmitIr,
  SendRcsX10,
  SendGandryThermostat,
  X10PresetDim,
  X10QuickOn,
  X10QuickOff,
  SendPage,
  TransmitX10Group,
  TransmitVoxlet,
  TransmitAsciiMessage,
};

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

// Calls the emitter an entry recorded, with the entry's operands (macro expansion).
void replay_entry(Compilation& c, const Entry& entry);

}  // namespace rulc

// Condition emitters: one condition instruction from each condition form. An emitter checks
// its operands and fills the instruction fields; the grammar then commits the instruction
// with add_instruction. An absent operand is a null pointer.
#pragma once

#include "compiler/rulc.h"

namespace rulc {

// Fills the one shared instruction, c.fields, from the operands of a single condition, so
// add_instruction must commit it before the next emitter starts and clears the fields. Many
// operands come in two forms: a combined text or separate numbers for an address, a number or a
// variable for a comparand. The same functions are declared in emitters.h; a signature changed in
// one header alone would declare a second overload instead of replacing the first.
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
// The time comes as text, unlike the month, day and year comparands, which come as numbers.
void if_time_of_day(Compilation& c, int condition_code, const String* time,
                    const Symbol* variable);
void if_month(Compilation& c, int condition_code, const Number* number, const Symbol* variable);
void if_day_of_month(Compilation& c, int condition_code, const Number* number,
                     const Symbol* variable);
void if_day_of_week(Compilation& c, int condition_code, const Number* number,
                    const Symbol* variable);
void if_year(Compilation& c, int condition_code, const Number* number, const Symbol* variable);
// Has no variable form: the comparand is the date text alone.
void if_date(Compilation& c, int condition_code, const String* date);
void if_receive_ir(Compilation& c, const Number* module, const Number* ir);
void if_x10_status_change(Compilation& c, const String* x10_code, const Number* key_code,
                          const String* status);
void if_io_error_occurs(Compilation& c);
void if_touch_button_pressed(Compilation& c, const String* module_button, const Number* module,
                             const Number* button);

}  // namespace rulc

// Condition emitters: one condition instruction from each condition form.
#include "compiler/emit_support.h"

namespace rulc {

using tarsel::KindId;

void if_compare(Compilation& c, const Symbol* name, int condition_code, const Number* number,
                const Symbol* variable) {
  const Symbol* left = retrieve_symbol(c, name);
  // a name that is no timer compares as a variable
  const bool timer = left && left->stype == ST_TIMER;
  begin_instruction(c, timer ? KindId::TimerCompare : KindId::VariableCompare, condition_code);
  convert_LSB_MSB(c, 0, left ? left->snumber : 0);
  if (variable)
    set_variable_operand(c, variable);
  else
    convert_LSB_MSB(c, 1, check_number(c, number, "number", 0, 65535));
}

void if_module_point(Compilation& c, const String*, const Number*, const Number*, const String*) {
  myabort(c, 1, "if_module_point is not built yet");
}

void if_module_param(Compilation& c, const String*, const Number*, const Number*, int, const Number*, const Symbol*) {
  myabort(c, 1, "if_module_param is not built yet");
}

void if_receive_x10(Compilation& c, const String*, const Number*) {
  myabort(c, 1, "if_receive_x10 is not built yet");
}

void if_gandry_data(Compilation& c, const Number*, int, const Number*, const Symbol*) {
  myabort(c, 1, "if_gandry_data is not built yet");
}

void if_time_of_day(Compilation& c, int, const String*, const Symbol*) {
  myabort(c, 1, "if_time_of_day is not built yet");
}

void if_month(Compilation& c, int, const Number*, const Symbol*) {
  myabort(c, 1, "if_month is not built yet");
}

void if_day_of_month(Compilation& c, int, const Number*, const Symbol*) {
  myabort(c, 1, "if_day_of_month is not built yet");
}

void if_day_of_week(Compilation& c, int, const Number*, const Symbol*) {
  myabort(c, 1, "if_day_of_week is not built yet");
}

void if_year(Compilation& c, int, const Number*, const Symbol*) {
  myabort(c, 1, "if_year is not built yet");
}

void if_date(Compilation& c, int, const String*) {
  myabort(c, 1, "if_date is not built yet");
}

void if_receive_ir(Compilation& c, const Number*, const Number*) {
  myabort(c, 1, "if_receive_ir is not built yet");
}

void if_x10_status_change(Compilation& c, const String*, const Number*, const String*) {
  myabort(c, 1, "if_x10_status_change is not built yet");
}

void if_io_error_occurs(Compilation& c) {
  myabort(c, 1, "if_io_error_occurs is not built yet");
}

void if_touch_button_pressed(Compilation& c, const String*, const Number*, const Number*) {
  myabort(c, 1, "if_touch_button_pressed is not built yet");
}

}  // namespace rulc

// The condition forms and action statement forms, each handing its operands to one emitter.
// A form's emitter runs once its last token has been taken; an action then commits it.
#include <optional>

#include "compiler/actions.h"
#include "compiler/conditions.h"
#include "compiler/parser.h"
#include "compiler/writer.h"

namespace rulc {
namespace {

template <class T>
const T* ptr(const std::optional<T>& v) {
  return v ? &*v : nullptr;
}

}  // namespace

// ---- conditions ---------------------------------------------------------------------------

// simple_condition = one of the condition forms; its emitter fills the instruction fields
void Parser::simple_condition() {
  const int keyword = peek();
  switch (keyword) {
    case T_IDENTIFIER: return comparison();
    case T_MODULE_POINT: return module_point_condition();
    case T_MODULE_PARAM: return module_param_condition();
    case T_RECEIVE_X10: {
      // receive_x10 "(" string [ "," number ] ")"
      take();
      expect('(');
      String x10 = string_value();
      std::optional<Number> key;
      if (accept(',')) key = number_value(4);
      expect(')');
      return if_receive_x10(c_, &x10, ptr(key));
    }
    case T_GANDRY_DATA: {
      // gandry_data "(" number ")" relop ( number | name )
      take();
      expect('(');
      Number gandry = number_value(2);
      expect(')');
      const int op = relop();
      if (peek() == T_IDENTIFIER) return if_gandry_data(c_, &gandry, op, nullptr, name());
      Number value = number_value(5);
      return if_gandry_data(c_, &gandry, op, &value, nullptr);
    }
    case T_TIME_OF_DAY: {
      // time_of_day relop ( string | name )
      take();
      const int op = relop();
      if (peek() == T_IDENTIFIER) return if_time_of_day(c_, op, nullptr, name());
      String time = string_value();
      return if_time_of_day(c_, op, &time, nullptr);
    }
    case T_MONTH:
    case T_DAY_OF_MONTH:
    case T_DAY_OF_WEEK:
    case T_YEAR: return calendar_condition(keyword);
    case T_DATE: {
      // date relop string
      take();
      const int op = relop();
      String date = string_value();
      return if_date(c_, op, &date);
    }
    case T_RECEIVE_IR: {
      // receive_ir "(" [ number "," ] number ")"
      take();
      expect('(');
      Number first = number_value(2);
      if (accept(',')) {
        Number ir = number_value(4);
        expect(')');
        return if_receive_ir(c_, &first, &ir);
      }
      expect(')');
      return if_receive_ir(c_, nullptr, &first);
    }
    case T_X10_STATUS_CHANGE: {
      // x10_status_change "(" string [ "," number ] "," string ")"
      take();
      expect('(');
      String x10 = string_value();
      expect(',');
      std::optional<Number> key;
      if (!string_start(peek())) {
        key = number_value(4);
        expect(',');
      }
      String status = string_value();
      expect(')');
      return if_x10_status_change(c_, &x10, ptr(key), &status);
    }
    case T_IO_ERROR_OCCURS:
      take();
      return if_io_error_occurs(c_);
    case T_TOUCH_BUTTON_PRESSED: {
      // touch_button_pressed "(" ( string | number "," number ) ")"
      take();
      expect('(');
      if (string_start(peek())) {
        String module_button = string_value();
        expect(')');
        return if_touch_button_pressed(c_, &module_button, nullptr, nullptr);
      }
      Number module = number_value(2);
      expect(',');
      Number button = number_value(4);
      expect(')');
      return if_touch_button_pressed(c_, nullptr, &module, &button);
    }
    default: error("parse error");
  }
}

// comparison = name relop ( number | name )
void Parser::comparison() {
  Symbol* left = name();
  const int op = relop();
  if (peek() == T_IDENTIFIER) return if_compare(c_, left, op, nullptr, name());
  Number value = number_value(2);
  if_compare(c_, left, op, &value, nullptr);
}

// "(" ( string "," string | number "," number "," string ) ")": the operands of module_point,
// a condition and an action alike
Parser::ModulePointOperands Parser::module_point_operands() {
  take();
  expect('(');
  ModulePointOperands o;
  if (string_start(peek())) {
    o.module_point = string_value();
  } else {
    o.module = number_value(2);
    expect(',');
    o.point = number_value(4);
  }
  expect(',');
  o.status = string_value();
  expect(')');
  return o;
}

// module_point "(" ... ")"
void Parser::module_point_condition() {
  const ModulePointOperands o = module_point_operands();
  if_module_point(c_, ptr(o.module_point), ptr(o.module), ptr(o.point), &o.status);
}

// module_param "(" ( string | number "," number ) ")" relop ( number | name )
void Parser::module_param_condition() {
  take();
  expect('(');
  std::optional<String> module_param;
  std::optional<Number> module, param;
  if (string_start(peek())) {
    module_param = string_value();
  } else {
    module = number_value(2);
    expect(',');
    param = number_value(4);
  }
  expect(')');
  const int op = relop();
  if (peek() == T_IDENTIFIER)
    return if_module_param(c_, ptr(module_param), ptr(module), ptr(param), op, nullptr, name());
  Number value = number_value(module ? 7 : 5);
  if_module_param(c_, ptr(module_param), ptr(module), ptr(param), op, &value, nullptr);
}

// ( month | day_of_month | day_of_week | year ) relop ( number | name )
void Parser::calendar_condition(int keyword) {
  take();
  const int op = relop();
  std::optional<Number> value;
  Symbol* variable = nullptr;
  if (peek() == T_IDENTIFIER)
    variable = name();
  else
    value = number_value(2);
  switch (keyword) {
    case T_MONTH: return if_month(c_, op, ptr(value), variable);
    case T_DAY_OF_MONTH: return if_day_of_month(c_, op, ptr(value), variable);
    case T_DAY_OF_WEEK: return if_day_of_week(c_, op, ptr(value), variable);
    default: return if_year(c_, op, ptr(value), variable);
  }
}

// ---- actions ------------------------------------------------------------------------------

// statement = macro_call | action ";", committed as a then- or else-action
void Parser::statement() {
  switch (peek()) {
    case T_MACRO_NAME: return macro_call();
    case T_IDENTIFIER:
    case T_VARIABLE_PARAM: assignment(); break;
    case T_MODULE_POINT: module_point_action(); break;
    case T_SET_SLAVE_VARIABLE: {
      // set_slave_variable "(" string "," number "," number "," number ")" ";"
      take();
      expect('(');
      String type = string_value();
      expect(',');
      Number module = number_value(4);
      expect(',');
      Number variable = number_value(6);
      expect(',');
      Number value = number_value(8);
      expect(')');
      expect(';');
      then_set_slave_variable(c_, &type, &module, &variable, &value);
      break;
    }
    case T_LOAD_DATA_TO: {
      // load_data_to "(" name ")" ";"
      take();
      expect('(');
      Symbol* variable = name();
      expect(')');
      expect(';');
      then_load_data_to(c_, variable);
      break;
    }
    case T_TRANSMIT_X10: {
      // transmit_x10 "(" string [ "," number [ "," number ] ] ")" ";"
      take();
      expect('(');
      String x10 = string_value();
      std::optional<Number> first, second;
      if (accept(',')) {
        first = number_value(4);
        if (accept(',')) second = number_value(6);
      }
      expect(')');
      expect(';');
      then_transmit_x10(c_, &x10, ptr(first), ptr(second));
      break;
    }
    case T_TRANSMIT_IR: {
      // transmit_ir "(" ( number | name | string "," number | number "," number "," number ) ")" ";"
      take();
      expect('(');
      if (peek() == T_IDENTIFIER) {
        Symbol* variable = name();
        expect(')');
        expect(';');
        then_transmit_ir(c_, nullptr, nullptr, nullptr, nullptr, variable);
        break;
      }
      if (string_start(peek())) {
        String module_zone = string_value();
        expect(',');
        Number ir = number_value(4);
        expect(')');
        expect(';');
        then_transmit_ir(c_, &module_zone, nullptr, nullptr, &ir, nullptr);
        break;
      }
      Number first = number_value(2);
      if (accept(')')) {
        expect(';');
        then_transmit_ir(c_, nullptr, nullptr, nullptr, &first, nullptr);
        break;
      }
      expect(',');
      Number zone = number_value(4);
      expect(',');
      Number ir = number_value(6);
      expect(')');
      expect(';');
      then_transmit_ir(c_, nullptr, &first, &zone, &ir, nullptr);
      break;
    }
    case T_SEND_RCS_X10: {
      // send_rcs_x10 "(" string "," string [ "," number ] ")" ";"
      take();
      expect('(');
      String house = string_value();
      expect(',');
      String command = string_value();
      std::optional<Number> setpoint;
      if (accept(',')) setpoint = number_value(6);
      expect(')');
      expect(';');
      then_send_rcs_x10(c_, &house, &command, ptr(setpoint));
      break;
    }
    case T_SEND_GANDRY_THERMOSTAT: {
      // send_gandry_thermostat "(" number "," string [ "," number ] ")" ";"
      take();
      expect('(');
      Number gandry = number_value(2);
      expect(',');
      String command = string_value();
      std::optional<Number> setpoint;
      if (accept(',')) setpoint = number_value(6);
      expect(')');
      expect(';');
      then_send_gandry_thermostat(c_, &gandry, &command, ptr(setpoint));
      break;
    }
    case T_X10_PRESET_DIM: {
      // x10_preset_dim "(" number "," string "," number [ "," number ] ")" ";"
      take();
      expect('(');
      Number maker = number_value(2);
      expect(',');
      String x10 = string_value();
      expect(',');
      Number third = number_value(6);
      std::optional<Number> fourth;
      if (accept(',')) fourth = number_value(8);
      expect(')');
      expect(';');
      // with four arguments the third is the key, with three it is the level
      if (fourth)
        then_x10_preset_dim(c_, &maker, &x10, &third, &*fourth);
      else
        then_x10_preset_dim(c_, &maker, &x10, nullptr, &third);
      break;
    }
    case T_X10_QUICK_ON:
    case T_X10_QUICK_OFF: {
      // ( x10_quick_on | x10_quick_off ) "(" string [ "," number ] ")" ";"
      const bool on = take().code == T_X10_QUICK_ON;
      expect('(');
      String x10 = string_value();
      std::optional<Number> key;
      if (accept(',')) key = number_value(4);
      expect(')');
      expect(';');
      if (on)
        then_x10_quick_on(c_, &x10, ptr(key));
      else
        then_x10_quick_off(c_, &x10, ptr(key));
      break;
    }
    case T_SEND_PAGE: {
      // send_page "(" number ")" ";"
      take();
      expect('(');
      Number page = number_value(2);
      expect(')');
      expect(';');
      then_send_page(c_, &page);
      break;
    }
    case T_TRANSMIT_X10_GROUP: {
      // transmit_x10_group "(" string "," number "," number ")" ";"
      take();
      expect('(');
      String house = string_value();
      expect(',');
      Number command = number_value(4);
      expect(',');
      Number level = number_value(6);
      expect(')');
      expect(';');
      then_transmit_x10_group(c_, &house, &command, &level);
      break;
    }
    case T_TRANSMIT_VOXLET: {
      // transmit_voxlet "(" ( string | number "," number ) ")" ";"
      take();
      expect('(');
      if (string_start(peek())) {
        String module_message = string_value();
        expect(')');
        expect(';');
        then_transmit_voxlet(c_, &module_message, nullptr, nullptr);
        break;
      }
      Number module = number_value(2);
      expect(',');
      Number message = number_value(4);
      expect(')');
      expect(';');
      then_transmit_voxlet(c_, nullptr, &module, &message);
      break;
    }
    case T_TRANSMIT_ASCII_MESSAGE: {
      // transmit_ascii_message "(" ( string | number "," ( number | variable_ref ) ) ")" ";"
      take();
      expect('(');
      if (string_start(peek())) {
        String module_message = string_value();
        expect(')');
        expect(';');
        then_transmit_ascii_message(c_, &module_message, nullptr, nullptr, nullptr);
        break;
      }
      Number module = number_value(2);
      expect(',');
      if (peek() == T_IDENTIFIER || peek() == T_VARIABLE_PARAM) {
        Symbol* variable = variable_ref();
        expect(')');
        expect(';');
        then_transmit_ascii_message(c_, nullptr, &module, nullptr, variable);
        break;
      }
      Number message = number_value(4);
      expect(')');
      expect(';');
      then_transmit_ascii_message(c_, nullptr, &module, &message, nullptr);
      break;
    }
    default: error("parse error");
  }
  add_instruction(c_, c_.instruction_type, 0);
}

// assignment = variable_ref assign_op ( number | variable_ref ) ";"
void Parser::assignment() {
  Symbol* left = variable_ref();
  Number op = assign_op();
  if (peek() == T_IDENTIFIER || peek() == T_VARIABLE_PARAM) {
    Symbol* right = variable_ref();
    expect(';');
    return then_assignment(c_, left, &op, nullptr, right);
  }
  Number value = number_value(2);
  expect(';');
  then_assignment(c_, left, &op, &value, nullptr);
}

// module_point "(" ... ")" ";"
void Parser::module_point_action() {
  const ModulePointOperands o = module_point_operands();
  expect(';');
  then_module_point(c_, ptr(o.module_point), ptr(o.module), ptr(o.point), &o.status);
}

}  // namespace rulc

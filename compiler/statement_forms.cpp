// The condition forms and action statement forms, each handing its operands to one emitter.
// A form's emitter runs once its last token has been taken; an action then commits it.
#include <optional>

#include "compiler/actions.h"
#include "compiler/conditions.h"
#include "compiler/parser.h"
#include "compiler/writer.h"

namespace rulc {
namespace {

// Recognises the conditions and action statements of the rule language by recursive descent and
// passes their operands on for emission. simple_condition() and statement() look at the next token
// without taking it and choose the form's method from its code. That method takes the tokens in
// grammar order, picks between alternatives by one token of lookahead and keeps the operands in
// locals. It then calls an emitter with pointers to those locals, null marking an operand the
// source left out. Conditions end with the emitter call, whereas statement() goes on to add the
// finished instruction, except after a macro call.
template <class T>
const T* ptr(const std::optional<T>& v) {
  // The pointer leads into the optional itself, so the optional must be a named local that
  // outlives the emitter call. Null stands for an operand that was not written, which keeps it
  // distinct from a written 0.
  return v ? &*v : nullptr;
}

}  // namespace

// ---- conditions ---------------------------------------------------------------------------

// The keyword of a call form and its "(".
void Parser::open_call() {
  // Takes whatever token is next without checking it, so the caller must already have recognised
  // the keyword by peek().
  take();
  expect('(');
}

// simple_condition = one of the condition forms; its emitter fills the instruction fields
void Parser::simple_condition() {
  // the hooks are told of the places of this condition's operands only
  if (c_.hooks) c_.operand_places.clear();
  const int keyword = peek();
  // The keyword is still untaken when a form's method starts: each one takes it itself, through
  // take(), open_call() or, for a comparison, name().
  switch (keyword) {
    case T_IDENTIFIER: return comparison();
    case T_MODULE_POINT: return module_point_condition();
    case T_MODULE_PARAM: return module_param_condition();
    case T_RECEIVE_X10: return receive_x10_condition();
    case T_GANDRY_DATA: return gandry_data_condition();
    case T_TIME_OF_DAY: return time_of_day_condition();
    case T_MONTH:
    case T_DAY_OF_MONTH:
    case T_DAY_OF_WEEK:
    case T_YEAR: return calendar_condition(keyword);
    case T_DATE: return date_condition();
    case T_RECEIVE_IR: return receive_ir_condition();
    case T_X10_STATUS_CHANGE: return x10_status_change_condition();
    case T_IO_ERROR_OCCURS: return io_error_occurs_condition();
    case T_TOUCH_BUTTON_PRESSED: return touch_button_pressed_condition();
    default: error("parse error");
  }
}

// comparison = name relop ( number | name )
void Parser::comparison() {
  Symbol* left = name();
  const int op = relop();
  // name() is evaluated as an argument, so the right-hand name has been taken before if_compare()
  // runs. The last two arguments are alternatives: a number or a symbol, the other null.
  if (peek() == T_IDENTIFIER) return if_compare(c_, left, op, nullptr, name());
  Number value = number_value(kAfterOperator);
  if_compare(c_, left, op, &value, nullptr);
}

// "(" ( string "," string | number "," number "," string ) ")": the operands of module_point,
// a condition and an action alike
Parser::ModulePointOperands Parser::module_point_operands() {
  open_call();
  // Either module_point is set, or module and point both are; status is filled in both cases. For
  // example, (3, 7, "x") leaves module_point empty and sets module to 3 and point to 7.
  ModulePointOperands o;
  if (string_start(peek())) {
    o.module_point = string_value();
  } else {
    o.module = number_value(call_argument(1));
    expect(',');
    o.point = number_value(call_argument(2));
  }
  // Both alternatives stop just before this comma, so the status and the closing parenthesis are
  // read once for the two of them.
  expect(',');
  o.status = string_value();
  expect(')');
  return o;
}

// module_point "(" ... ")"
void Parser::module_point_condition() {
  // The operands need a name here because ptr() hands out addresses inside them, which must stay
  // valid through the emitter call.
  const ModulePointOperands o = module_point_operands();
  if_module_point(c_, ptr(o.module_point), ptr(o.module), ptr(o.point), &o.status);
}

// module_param "(" ( string | number "," number ) ")" relop ( number | name )
void Parser::module_param_condition() {
  open_call();
  std::optional<String> module_param;
  std::optional<Number> module, param;
  if (string_start(peek())) {
    module_param = string_value();
  } else {
    module = number_value(call_argument(1));
    expect(',');
    param = number_value(call_argument(2));
  }
  expect(')');
  const int op = relop();
  if (peek() == T_IDENTIFIER)
    return if_module_param(c_, ptr(module_param), ptr(module), ptr(param), op, nullptr, name());
  // The count passed is that of the call's arguments: module_param(0, 7) > 5 gives 2,
  // module_param("x") > 5 gives 1. The test asks whether module was written, not whether it is
  // nonzero, so module 0 still counts as the two-number form.
  Number value = number_value(compared_with_call(module ? 2 : 1));
  if_module_param(c_, ptr(module_param), ptr(module), ptr(param), op, &value, nullptr);
}

// ( month | day_of_month | day_of_week | year ) relop ( number | name )
void Parser::calendar_condition(int keyword) {
  // From here on peek() no longer shows which calendar keyword was read, which is why the caller
  // passes it in.
  take();
  const int op = relop();
  std::optional<Number> value;
  Symbol* variable = nullptr;
  if (peek() == T_IDENTIFIER)
    variable = name();
  else
    value = number_value(kAfterOperator);
  // The operand syntax is the same for the four keywords, so only the emitter differs. The year is
  // the default case: another keyword sent here by simple_condition() would be emitted as a year
  // unless it got a case of its own.
  switch (keyword) {
    case T_MONTH: return if_month(c_, op, ptr(value), variable);
    case T_DAY_OF_MONTH: return if_day_of_month(c_, op, ptr(value), variable);
    case T_DAY_OF_WEEK: return if_day_of_week(c_, op, ptr(value), variable);
    default: return if_year(c_, op, ptr(value), variable);
  }
}

// receive_x10 "(" string [ "," number ] ")"
void Parser::receive_x10_condition() {
  open_call();
  String x10 = string_value();
  std::optional<Number> key;
  // Without a comma key stays empty and the emitter receives null for it.
  if (accept(',')) key = number_value(call_argument(2));
  expect(')');
  if_receive_x10(c_, &x10, ptr(key));
}

// gandry_data "(" number ")" relop ( number | name )
void Parser::gandry_data_condition() {
  open_call();
  Number gandry = number_value(call_argument(1));
  expect(')');
  const int op = relop();
  if (peek() == T_IDENTIFIER) return if_gandry_data(c_, &gandry, op, nullptr, name());
  // gandry_data has a single form with one argument, so the count is fixed, unlike in
  // module_param_condition().
  Number value = number_value(compared_with_call(1));
  if_gandry_data(c_, &gandry, op, &value, nullptr);
}

// time_of_day relop ( string | name )
void Parser::time_of_day_condition() {
  take();
  const int op = relop();
  if (peek() == T_IDENTIFIER) return if_time_of_day(c_, op, nullptr, name());
  // Anything but a plain name must be a string here; a bare number is not an alternative, as it is
  // in the calendar conditions.
  String time = string_value();
  if_time_of_day(c_, op, &time, nullptr);
}

// date relop string
void Parser::date_condition() {
  take();
  const int op = relop();
  String date = string_value();
  if_date(c_, op, &date);
}

// receive_ir "(" [ number "," ] number ")"
void Parser::receive_ir_condition() {
  open_call();
  // What this number means is known only after the next token. In receive_ir(5) it is the code
  // itself and goes in the emitter's last place with null before it; in receive_ir(2, 5) the 2
  // goes first and the 5 last.
  Number first = number_value(call_argument(1));
  if (accept(',')) {
    Number ir = number_value(call_argument(2));
    expect(')');
    return if_receive_ir(c_, &first, &ir);
  }
  expect(')');
  if_receive_ir(c_, nullptr, &first);
}

// x10_status_change "(" string [ "," number ] "," string ")"
void Parser::x10_status_change_condition() {
  open_call();
  String x10 = string_value();
  expect(',');
  std::optional<Number> key;
  // The comma before this point is required in both forms, so it cannot tell whether a key
  // follows. The token after it does: a string start means the status comes at once, anything else
  // is read as the key.
  if (!string_start(peek())) {
    key = number_value(call_argument(2));
    expect(',');
  }
  String status = string_value();
  expect(')');
  if_x10_status_change(c_, &x10, ptr(key), &status);
}

// io_error_occurs
void Parser::io_error_occurs_condition() {
  take();
  if_io_error_occurs(c_);
}

// touch_button_pressed "(" ( string | number "," number ) ")"
void Parser::touch_button_pressed_condition() {
  open_call();
  // A string stands for both numbers, so the emitter gets either the string or the pair, never a
  // mixture.
  if (string_start(peek())) {
    String module_button = string_value();
    expect(')');
    return if_touch_button_pressed(c_, &module_button, nullptr, nullptr);
  }
  Number module = number_value(call_argument(1));
  expect(',');
  Number button = number_value(call_argument(2));
  expect(')');
  if_touch_button_pressed(c_, nullptr, &module, &button);
}

// ---- actions ------------------------------------------------------------------------------

// statement = macro_call | action ";", committed as a then- or else-action
void Parser::statement() {
  if (c_.hooks) c_.operand_places.clear();
  switch (peek()) {
    // A macro call returns past the add_instruction() below, while the other forms break and reach
    // it.
    case T_MACRO_NAME: return macro_call();
    case T_IDENTIFIER:
    case T_VARIABLE_PARAM: assignment(); break;
    case T_MODULE_POINT: module_point_action(); break;
    case T_SET_SLAVE_VARIABLE: set_slave_variable_action(); break;
    case T_LOAD_DATA_TO: load_data_to_action(); break;
    case T_TRANSMIT_X10: transmit_x10_action(); break;
    case T_TRANSMIT_IR: transmit_ir_action(); break;
    case T_SEND_RCS_X10: send_rcs_x10_action(); break;
    case T_SEND_GANDRY_THERMOSTAT: send_gandry_thermostat_action(); break;
    case T_X10_PRESET_DIM: x10_preset_dim_action(); break;
    case T_X10_QUICK_ON:
    case T_X10_QUICK_OFF: x10_quick_action(); break;
    case T_SEND_PAGE: send_page_action(); break;
    case T_TRANSMIT_X10_GROUP: transmit_x10_group_action(); break;
    case T_TRANSMIT_VOXLET: transmit_voxlet_action(); break;
    case T_TRANSMIT_ASCII_MESSAGE: transmit_ascii_message_action(); break;
    default: error("parse error");
  }
  // The emitter of the chosen form has run by now, so this one call serves every action. A new
  // action must break out of the switch, not return from it, or its instruction would not be added
  // here.
  add_instruction(c_, c_.instruction_type);
}

// The ")" and ";" that end a call form among the actions.
void Parser::close_action() {
  // Called before the emitter, so that an action is emitted only after its semicolon has been
  // taken.
  expect(')');
  expect(';');
}

// assignment = variable_ref assign_op ( number | variable_ref ) ";"
void Parser::assignment() {
  Symbol* left = variable_ref();
  Number op = assign_op();
  // Both sides of an assignment accept a macro's variable parameter as well as a plain name, hence
  // variable_ref(); comparison() takes plain names only.
  if (peek() == T_IDENTIFIER || peek() == T_VARIABLE_PARAM) {
    Symbol* right = variable_ref();
    expect(';');
    return then_assignment(c_, left, &op, nullptr, right);
  }
  Number value = number_value(kAfterOperator);
  expect(';');
  then_assignment(c_, left, &op, &value, nullptr);
}

// module_point "(" ... ")" ";"
void Parser::module_point_action() {
  const ModulePointOperands o = module_point_operands();
  // module_point_operands() has already taken the closing parenthesis, so close_action() would ask
  // for a second one.
  expect(';');
  then_module_point(c_, ptr(o.module_point), ptr(o.module), ptr(o.point), &o.status);
}

// set_slave_variable "(" string "," number "," number "," number ")" ";"
void Parser::set_slave_variable_action() {
  open_call();
  String type = string_value();
  expect(',');
  // Argument positions count from 1 and include strings: the type is argument 1, so the first
  // number is argument 2.
  Number module = number_value(call_argument(2));
  expect(',');
  Number variable = number_value(call_argument(3));
  expect(',');
  Number value = number_value(call_argument(4));
  close_action();
  then_set_slave_variable(c_, &type, &module, &variable, &value);
}

// load_data_to "(" name ")" ";"
void Parser::load_data_to_action() {
  open_call();
  Symbol* variable = name();
  close_action();
  then_load_data_to(c_, variable);
}

// transmit_x10 "(" string [ "," number [ "," number ] ] ")" ";"
void Parser::transmit_x10_action() {
  open_call();
  String x10 = string_value();
  std::optional<Number> first, second;
  if (accept(',')) {
    first = number_value(call_argument(2));
    // Nested, so that a second number can exist only after a first; the emitter never sees the
    // second without the first.
    if (accept(',')) second = number_value(call_argument(3));
  }
  close_action();
  then_transmit_x10(c_, &x10, ptr(first), ptr(second));
}

// transmit_ir "(" ( number | name | string "," number | number "," number "," number ) ")" ";"
void Parser::transmit_ir_action() {
  open_call();
  if (peek() == T_IDENTIFIER) {
    Symbol* variable = name();
    close_action();
    return then_transmit_ir(c_, nullptr, nullptr, nullptr, nullptr, variable);
  }
  if (string_start(peek())) {
    String module_zone = string_value();
    expect(',');
    Number ir = number_value(call_argument(2));
    close_action();
    return then_transmit_ir(c_, &module_zone, nullptr, nullptr, &ir, nullptr);
  }
  // A lone number is the code to send, but the first of three is the module: transmit_ir(7) passes
  // 7 as the code, transmit_ir(2, 1, 7) passes module 2, zone 1 and code 7. Two numbers alone
  // match no form and fail at the second comma.
  Number first = number_value(call_argument(1));
  // accept() has consumed the parenthesis when it succeeds, so only the semicolon is left and
  // close_action() does not fit.
  if (accept(')')) {
    expect(';');
    return then_transmit_ir(c_, nullptr, nullptr, nullptr, &first, nullptr);
  }
  expect(',');
  Number zone = number_value(call_argument(2));
  expect(',');
  Number ir = number_value(call_argument(3));
  close_action();
  then_transmit_ir(c_, nullptr, &first, &zone, &ir, nullptr);
}

// send_rcs_x10 "(" string "," string [ "," number ] ")" ";"
void Parser::send_rcs_x10_action() {
  open_call();
  String house = string_value();
  expect(',');
  String command = string_value();
  std::optional<Number> setpoint;
  // The setpoint is the third argument; leaving it out gives the emitter null, not a zero
  // setpoint.
  if (accept(',')) setpoint = number_value(call_argument(3));
  close_action();
  then_send_rcs_x10(c_, &house, &command, ptr(setpoint));
}

// send_gandry_thermostat "(" number "," string [ "," number ] ")" ";"
void Parser::send_gandry_thermostat_action() {
  open_call();
  Number gandry = number_value(call_argument(1));
  expect(',');
  String command = string_value();
  std::optional<Number> setpoint;
  if (accept(',')) setpoint = number_value(call_argument(3));
  close_action();
  then_send_gandry_thermostat(c_, &gandry, &command, ptr(setpoint));
}

// x10_preset_dim "(" number "," string "," number [ "," number ] ")" ";"
void Parser::x10_preset_dim_action() {
  open_call();
  Number maker = number_value(call_argument(1));
  expect(',');
  String x10 = string_value();
  expect(',');
  // Kept under a neutral name until the next token settles its role: (1, "A1", 60) gives level 60
  // and no key, (1, "A1", 5, 60) gives key 5 and level 60.
  Number third = number_value(call_argument(3));
  std::optional<Number> fourth;
  if (accept(',')) fourth = number_value(call_argument(4));
  close_action();
  // with four arguments the third is the key, with three it is the level
  if (fourth) return then_x10_preset_dim(c_, &maker, &x10, &third, &*fourth);
  then_x10_preset_dim(c_, &maker, &x10, nullptr, &third);
}

// ( x10_quick_on | x10_quick_off ) "(" string [ "," number ] ")" ";"
void Parser::x10_quick_action() {
  // Must be read before open_call(), which takes the keyword that tells the two commands apart.
  const bool on = peek() == T_X10_QUICK_ON;
  open_call();
  String x10 = string_value();
  std::optional<Number> key;
  if (accept(',')) key = number_value(call_argument(2));
  close_action();
  if (on) return then_x10_quick_on(c_, &x10, ptr(key));
  then_x10_quick_off(c_, &x10, ptr(key));
}

// send_page "(" number ")" ";"
void Parser::send_page_action() {
  open_call();
  Number page = number_value(call_argument(1));
  close_action();
  then_send_page(c_, &page);
}

// transmit_x10_group "(" string "," number "," number ")" ";"
void Parser::transmit_x10_group_action() {
  open_call();
  String house = string_value();
  expect(',');
  Number command = number_value(call_argument(2));
  expect(',');
  Number level = number_value(call_argument(3));
  close_action();
  then_transmit_x10_group(c_, &house, &command, &level);
}

// transmit_voxlet "(" ( string | number "," number ) ")" ";"
void Parser::transmit_voxlet_action() {
  open_call();
  // The string form is complete after one argument, so it closes and emits here; the number form
  // goes on to require a second number.
  if (string_start(peek())) {
    String module_message = string_value();
    close_action();
    return then_transmit_voxlet(c_, &module_message, nullptr, nullptr);
  }
  Number module = number_value(call_argument(1));
  expect(',');
  Number message = number_value(call_argument(2));
  close_action();
  then_transmit_voxlet(c_, nullptr, &module, &message);
}

// transmit_ascii_message "(" ( string | number "," ( number | variable_ref ) ) ")" ";"
void Parser::transmit_ascii_message_action() {
  open_call();
  if (string_start(peek())) {
    String module_message = string_value();
    close_action();
    return then_transmit_ascii_message(c_, &module_message, nullptr, nullptr, nullptr);
  }
  Number module = number_value(call_argument(1));
  expect(',');
  // A variable can stand only for the message, after a numeric module. The emitter's last two
  // arguments are therefore alternatives: a message number or a variable, the other null.
  if (peek() == T_IDENTIFIER || peek() == T_VARIABLE_PARAM) {
    Symbol* variable = variable_ref();
    close_action();
    return then_transmit_ascii_message(c_, nullptr, &module, nullptr, variable);
  }
  Number message = number_value(call_argument(2));
  close_action();
  then_transmit_ascii_message(c_, nullptr, &module, &message, nullptr);
}

}  // namespace rulc

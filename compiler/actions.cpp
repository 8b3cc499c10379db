// Action emitters: one action instruction from each action statement, or, in a macro
// body, an entry that replays the statement when the macro is called.
#include "compiler/actions.h"

#include <string>

#include "common/encodings.h"
#include "compiler/diagnostics.h"
#include "compiler/emit_support.h"
#include "compiler/operand_values.h"
#include "compiler/operands.h"
#include "compiler/recording.h"
#include "compiler/variables.h"

namespace rulc {
namespace {

using tarsel::KindId;


// Works on a copy, so the operand keeps its own spelling. The words that the result is compared
// with have to be in lower case too, or they never match.
std::string lowered(Compilation& c, const String* text) {
  std::string s = retrieve_string(c, text);
  lc_string(s);
  return s;
}

// Quick on and quick off differ only in their kind. Each does its own recorded test before coming
// here, because that test has to name the emitter to be called again.
void x10_quick(Compilation& c, KindId kind, const String* x10_code, const Number* key_code) {
  begin_instruction(c, kind);
  convert_x10_code(c, x10_code, key_code);
}

}  // namespace

void then_module_point(Compilation& c, const String* module_point, const Number* module,
                       const Number* point, const String* status) {
  // Comes before any operand is read or any field is set: while a macro body is recorded nothing
  // may be emitted, and the checks below run when the entry is replayed. The template argument has
  // to name the enclosing function, with the arguments in its parameter order, since that is the
  // call the entry makes.
  if (recorded<then_module_point>(c, module_point, module, point, status)) return;
  begin_instruction(c, KindId::ModulePointAction);
  convert_module_other(c, MO_POINT, module_point, module, point);
  convert_text(c, tarsel::StatusKind::IoState, status);
}

void then_set_slave_variable(Compilation& c, const String* slave_type, const Number* module,
                             const Number* variable, const Number* value) {
  if (recorded<then_set_slave_variable>(c, slave_type, module, variable, value)) return;
  begin_instruction(c, KindId::SetSlaveVariable);
  // The module takes the high address byte and the variable the low one, which leaves word 1, the
  // constant, for the value.
  c.fields.address_MSB = check_number(c, module, "slave module", 0, tarsel::kSlaveMax);
  // Checked before the flag is added, so the limit applies to the number as written.
  c.fields.address_LSB = check_number(c, variable, "slave variable", 0, tarsel::kSlaveMax);
  // every type word but vantel means a Tarsel slave, misspellings included
  if (tarsel::is_vantel(lowered(c, slave_type))) c.fields.address_LSB += tarsel::kVantelFlag;
  convert_LSB_MSB(c, 1, check_number(c, value, "value", 0, tarsel::kSlaveValueMax));
}

void then_load_data_to(Compilation& c, const Symbol* variable) {
  if (recorded<then_load_data_to>(c, variable)) return;
  begin_instruction(c, KindId::LoadDataTo);
  // The symbol's number fills the address word; this action sets no constant.
  convert_LSB_MSB(c, 0, symbol_number(c, variable));
}

void then_transmit_x10(Compilation& c, const String* x10_code, const Number* key_code,
                       const Number* repeat) {
  if (recorded<then_transmit_x10>(c, x10_code, key_code, repeat)) return;
  begin_instruction(c, KindId::TransmitX10);
  // with a slash the text holds the key too, and the first number is the repeat count;
  // the text is read once, so a parameter in it is replaced once in the statement text
  const String text{retrieve_string(c, x10_code), 0, x10_code ? x10_code->place : 0, ""};
  // Which number is the count depends on the text. For "A" with numbers 5 and 3 the key is 5 and
  // the count 3; for "A/5" with the number 3 the key comes from the text, and 3, though it arrives
  // as key_code, is the count.
  const Number* count = repeat;
  if (text.value.find('/') != std::string::npos) {
    convert_x10_code(c, &text, nullptr);
    count = key_code;
  } else {
    convert_x10_code(c, &text, key_code);
  }
  // The field holds the key counted from 0, while the repeat rule and the message want it as
  // written: key 5 is stored as 4 and tested as 5.
  const int key = c.fields.address_LSB + 1;
  int times = tarsel::kRepeatMin;
  // A key that takes no repeat refuses any count, even the minimum. With no count given,
  // kRepeatMin is encoded whatever the key.
  if (tarsel::repeat_allowed(key)) {
    if (count) times = check_number(c, count, "repeat count", tarsel::kRepeatMin, tarsel::kRepeatMax);
  } else if (count) {
    fatal(c, place_of(c, count), kBadRepeat, "repeat count %d illegal with key code %d",
          retrieve_number(c, count), key);
  }
  // Has to come after convert_x10_code: until here the byte holds the bare house code, which is
  // now replaced by house and count packed together.
  c.fields.address_MSB = tarsel::encode_house_and_repeat(c.fields.address_MSB, times);
}

void then_assignment(Compilation& c, const Symbol* variable, const Number* operation,
                     const Number* number, const Symbol* variable2) {
  if (recorded<then_assignment>(c, variable, operation, number, variable2)) return;
  const Symbol* left = retrieve_symbol(c, variable);
  const int op = retrieve_number(c, operation);
  // A name without a symbol gives number 0 and goes on as a variable.
  const int left_number = left ? left->snumber : 0;
  // a name that is no timer is assigned as a variable
  const bool timer = left && left->stype == ST_TIMER;
  // Operation 0 is plain "="; the others are for variables alone. fatal throws, so no instruction
  // is begun for a refused one.
  if (timer && op != 0)
    fatal(c, place_of(c, operation), kBadOperand, "only \"=\" assignment allowed on a timer");
  // Only a warning: the assignment is still emitted.
  if (!timer && is_reserved_variable(left_number))
    warning(c, "Variable #%d reserved, Make sure you mean to use it", left_number);
  // The kind depends on both the target and the operation, and is kept because
  // set_variable_operand has to be told which kind it fills.
  const KindId kind = begin_assignment(c, timer, op);
  convert_LSB_MSB(c, 0, left_number);
  // A second variable takes precedence over the number. A number has to fit the 16-bit constant
  // word, hence the limit of 65535.
  if (variable2)
    set_variable_operand(c, kind, variable2);
  else
    convert_LSB_MSB(c, 1, check_number(c, number, "number", 0, 65535));
}

void then_transmit_ir(Compilation& c, const String* module_zone, const Number* module,
                      const Number* zone, const Number* ir, const Symbol* variable) {
  if (recorded<then_transmit_ir>(c, module_zone, module, zone, ir, variable)) return;
  // A variable takes precedence over the other operands: module, zone and number are not looked
  // at, and the local kind is used.
  if (variable) {
    begin_instruction(c, KindId::TransmitIrLocal);
    set_variable_operand(c, KindId::TransmitIrLocal, variable);
    return;
  }
  // naming a module, even module 0, sends through a remote transmitter
  if (module_zone || module) {
    begin_instruction(c, KindId::TransmitIrRemote);
    convert_module_other(c, MO_ZONE, module_zone, module, zone);
  } else {
    begin_instruction(c, KindId::TransmitIrLocal);
  }
  // Both numeric forms end here. The IR number goes into the constant word, since the remote form
  // has its module and zone in the address.
  convert_LSB_MSB(c, 1, check_number(c, ir, "ir number", tarsel::kIrMin, tarsel::kIrMax));
}

void then_send_rcs_x10(Compilation& c, const String* x10, const String* command,
                       const Number* setpoint) {
  if (recorded<then_send_rcs_x10>(c, x10, command, setpoint)) return;
  begin_instruction(c, KindId::SendRcsX10);
  c.fields.address_MSB = convert_house_code(c, x10);
  const std::string word = lowered(c, command);
  // The command was lowered above, so the request text is lowered as well before the two are
  // compared.
  std::string request = std::string(tarsel::kRcsRequestTemperatureText);
  lc_string(request);
  if (word == tarsel::kRcsSetpointWord) {
    const int s = check_number(c, setpoint, "setpoint", tarsel::kRcsSetpointMin,
                               tarsel::kRcsSetpointMax);
    // One setpoint is spread over two fields, so both have to be stored together. The setpoint
    // operand is read for this command alone.
    const tarsel::RcsSetpoint parts = tarsel::encode_rcs_setpoint(s);
    c.fields.address_LSB = parts.address_LSB;
    c.fields.constant_LSB = parts.constant_LSB;
  } else if (const int n = tarsel::find_rcs_command(word); n >= 0) {
    // The low address byte says only that a listed command follows; which one is its index in the
    // command table. The order of that table is therefore part of the encoding, and index 0 is a
    // valid command.
    c.fields.address_LSB = tarsel::kRcsCommandSelector;
    c.fields.constant_LSB = n;
  } else if (word == request) {
    c.fields.address_LSB = tarsel::kRcsRequestTemperature;
  } else {
    fatal(c, place_of(c, command), kOutOfRange, "\"%s\" invalid command for send_rcs_x10()",
          word.c_str());
  }
}

void then_send_gandry_thermostat(Compilation& c, const Number* gandry, const String* command,
                                 const Number* setpoint) {
  if (recorded<then_send_gandry_thermostat>(c, gandry, command, setpoint)) return;
  begin_instruction(c, KindId::SendGandryThermostat);
  c.fields.address_MSB =
      check_number(c, gandry, "number", tarsel::kGandryModuleMin, tarsel::kGandryModuleMax);
  const std::string word = lowered(c, command);
  const tarsel::GandryCommand* found = tarsel::find_gandry_command(word);
  if (!found)
    fatal(c, place_of(c, command), kOutOfRange,
          "\"%s\" invalid command for send_gandry_thermostat()", word.c_str());
  c.fields.address_LSB = found->address_LSB;
  // A value of 0 or more in the table is fixed by the command, and the setpoint operand is then
  // ignored. A negative one marks a command that takes its value from the operand.
  const int value = found->value >= 0
                        ? found->value
                        : check_number(c, setpoint, "setpoint", 0, tarsel::kGandrySetpointMax);
  convert_LSB_MSB(c, 1, value);
}

void then_x10_preset_dim(Compilation& c, const Number* which, const String* x10_code,
                         const Number* key_code, const Number* dim_level) {
  if (recorded<then_x10_preset_dim>(c, which, x10_code, key_code, dim_level)) return;
  // The range leaves just two makers, so whatever is not PCS below is Leviton. The maker is not
  // stored in a field: the instruction's kind carries it, and each maker has its own highest
  // level.
  const int maker = check_number(c, which, "manufacturer", 0, 1);
  int level = 0;
  if (maker == static_cast<int>(tarsel::DimMaker::PCS)) {
    begin_instruction(c, KindId::X10PresetDimPcs);
    level = check_number(c, dim_level, "PCS preset dim level", 0, tarsel::kPcsMaxLevel);
  } else {
    begin_instruction(c, KindId::X10PresetDimLeviton);
    level = check_number(c, dim_level, "Leviton preset dim level", 0, tarsel::kLevitonMaxLevel);
  }
  convert_x10_code(c, x10_code, key_code);
  convert_LSB_MSB(c, 1, level);
}

void then_x10_quick_on(Compilation& c, const String* x10_code, const Number* key_code) {
  if (recorded<then_x10_quick_on>(c, x10_code, key_code)) return;
  x10_quick(c, KindId::X10QuickOn, x10_code, key_code);
}

void then_x10_quick_off(Compilation& c, const String* x10_code, const Number* key_code) {
  if (recorded<then_x10_quick_off>(c, x10_code, key_code)) return;
  x10_quick(c, KindId::X10QuickOff, x10_code, key_code);
}

void then_send_page(Compilation& c, const Number* message_no) {
  if (recorded<then_send_page>(c, message_no)) return;
  begin_instruction(c, KindId::SendPage);
  convert_LSB_MSB(c, 0, check_number(c, message_no, "page number", 1, 15));
}

void then_transmit_x10_group(Compilation& c, const String* house_code, const Number* command,
                             const Number* preset) {
  if (recorded<then_transmit_x10_group>(c, house_code, command, preset)) return;
  begin_instruction(c, KindId::TransmitX10Group);
  const int house = convert_house_code(c, house_code);
  c.fields.address_LSB =
      check_number(c, command, "group command", tarsel::kGroupToOff, tarsel::kGroupToPreset);
  c.fields.address_MSB = house;
  // The level is checked and stored for every group command, not just for kGroupToPreset.
  convert_LSB_MSB(c, 1, check_number(c, preset, "Leviton preset dim level", 0,
                                     tarsel::kLevitonMaxLevel));
}

void then_transmit_voxlet(Compilation& c, const String* module_message, const Number* module,
                          const Number* message) {
  if (recorded<then_transmit_voxlet>(c, module_message, module, message)) return;
  begin_instruction(c, KindId::TransmitVoxlet);
  convert_module_other(c, MO_MESSAGE, module_message, module, message);
}

void then_transmit_ascii_message(Compilation& c, const String* module_message,
                                 const Number* module, const Number* string,
                                 const Symbol* variable) {
  if (recorded<then_transmit_ascii_message>(c, module_message, module, string, variable)) return;
  begin_instruction(c, KindId::TransmitAsciiMessage);
  if (!variable) {
    convert_module_other(c, MO_ASCII_MESSAGE, module_message, module, string);
    return;
  }
  // With a variable, the module comes from its number alone; the combined text and the string
  // number are not looked at. convert_module_other is bypassed here, so the module has to be
  // checked separately before it is stored.
  const int module_no = retrieve_number(c, module);
  check_module(c, MO_ASCII_MESSAGE, module_no, place_of(c, module));
  c.fields.address_MSB = module_no;
  set_variable_operand(c, KindId::TransmitAsciiMessage, variable);
}

}  // namespace rulc

// First pass of source mode: marking the variables and timers a program uses.
#include "decompiler/marks.h"

#include "common/constants.h"

namespace ruld {
namespace {

using tarsel::Shape;

void mark_variable(Decompilation& d, unsigned number) {
  if (number < d.define_variable.size()) d.define_variable[number] = true;
}

void mark_timer(Decompilation& d, unsigned number) {
  if (number < d.define_timer.size()) d.define_timer[number] = true;
}

}  // namespace

void mark_operands(Decompilation& d, const tarsel::KindInfo& kind, const tarsel::Instruction& ins) {
  const bool flag = (ins.address_MSB & tarsel::kVariableFlag) != 0;
  const unsigned c16 = tarsel::merge_LSB_MSB(ins.constant_LSB, ins.constant_MSB);
  switch (kind.shape) {
    case Shape::ModuleParam:
    case Shape::GandryData:
      if (flag) mark_variable(d, ins.constant_LSB);
      break;
    case Shape::TimerCompare:
      if (flag) mark_variable(d, ins.constant_LSB);
      // the comparison names its timer by the low address byte
      mark_timer(d, ins.address_LSB);
      break;
    case Shape::VariableCompare:
      if (flag) mark_variable(d, ins.constant_LSB);
      mark_variable(d, ins.address_LSB);
      break;
    case Shape::TimeOfDay:
      if (ins.address_MSB & tarsel::kTimeVariableFlag) mark_variable(d, c16);
      break;
    case Shape::Calendar:
    case Shape::TransmitIrLocal:
    case Shape::AsciiMessage:
      if (flag) mark_variable(d, c16);
      break;
    case Shape::TimerAssign:
      if (flag) mark_variable(d, c16);
      mark_timer(d, tarsel::merge_LSB_MSB(ins.address_LSB, ins.address_MSB & 0x7Fu));
      break;
    case Shape::VariableAssign:
      if (flag) mark_variable(d, c16);
      mark_variable(d, ins.address_LSB);
      break;
    case Shape::LoadData:
      // the source form names the receiving variable, so it must be declared
      mark_variable(d, ins.address_LSB);
      break;
    case Shape::ModulePointState:
    case Shape::X10Address:
    case Shape::Date:
    case Shape::ReceiveIr:
    case Shape::X10Status:
    case Shape::NoOperands:
    case Shape::TouchButton:
    case Shape::SlaveVariable:
    case Shape::TransmitX10:
    case Shape::SendRcs:
    case Shape::GandryThermostat:
    case Shape::PresetDimPcs:
    case Shape::PresetDimLeviton:
    case Shape::SendPage:
    case Shape::TransmitIrRemote:
    case Shape::X10Group:
    case Shape::Voxlet: break;
  }
}

}  // namespace ruld

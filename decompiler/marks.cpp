// First pass of source mode: marking the variables and timers a program uses.
#include "decompiler/marks.h"

#include "common/image.h"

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
  if (tarsel::has_variable_flag(kind, ins.address_MSB))
    mark_variable(d, tarsel::flagged_variable(kind, ins.constant_LSB, ins.constant_MSB));
  // the operands that name a variable or timer whatever the flag says
  switch (kind.shape) {
    case Shape::TimerCompare:
      // the comparison names its timer by the low address byte
      mark_timer(d, ins.address_LSB);
      break;
    case Shape::TimerAssign:
      mark_timer(d, tarsel::merge_LSB_MSB(ins.address_LSB,
                                          ins.address_MSB & ~tarsel::variable_flag_bit(kind)));
      break;
    case Shape::VariableCompare:
    case Shape::VariableAssign:
    case Shape::LoadData:
      // load_data_to's source form names the receiving variable, so it must be declared
      mark_variable(d, ins.address_LSB);
      break;
    case Shape::ModulePointState:
    case Shape::ModuleParam:
    case Shape::X10Address:
    case Shape::GandryData:
    case Shape::TimeOfDay:
    case Shape::Calendar:
    case Shape::Date:
    case Shape::ReceiveIr:
    case Shape::X10Status:
    case Shape::NoOperands:
    case Shape::TouchButton:
    case Shape::SlaveVariable:
    case Shape::TransmitX10:
    case Shape::TransmitIrLocal:
    case Shape::SendRcs:
    case Shape::GandryThermostat:
    case Shape::PresetDimPcs:
    case Shape::PresetDimLeviton:
    case Shape::SendPage:
    case Shape::TransmitIrRemote:
    case Shape::X10Group:
    case Shape::Voxlet:
    case Shape::AsciiMessage: break;
  }
}

}  // namespace ruld

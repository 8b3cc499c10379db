// The code and subcode bytes and the one table of every condition and action kind.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace tarsel {

// Statement types shared by both tools. If to Else are the connectives a record's code
// holds; rulc commits the end of program and then the final write-out through the same
// step, and ruld's None follows an empty record.
enum class StatementType : std::uint8_t {
  None = 0,
  If = 1,
  And = 2,
  Or = 3,
  Then = 4,
  Else = 5,
  EndOfProgram = 6,
  WriteOut = 7,
};

constexpr bool is_condition_type(StatementType t) {
  return t == StatementType::If || t == StatementType::And || t == StatementType::Or;
}
constexpr bool is_action_type(StatementType t) {
  return t == StatementType::Then || t == StatementType::Else;
}

enum class CodeMeaning : std::uint8_t { Condition, Action, EndOfProgram, NoMeaning };

struct CodeInfo {
  CodeMeaning meaning = CodeMeaning::NoMeaning;
  StatementType type = StatementType::None;  // If..Else, valid for Condition and Action
  int cls = 0;                               // class 0..3, valid for Condition and Action
};

// Classifies a code byte; 127 is the end of program only together with subcode 224.
CodeInfo classify_code(unsigned code, unsigned subcode);

// The code of a class under a connective: If +0, And +12, Or +16 for conditions; Then 4+,
// Else 8+ for actions. The other statement types form no code and leave cls as it is.
constexpr int form_code(StatementType type, int cls) {
  switch (type) {
    case StatementType::If: return cls;
    case StatementType::And: return 12 + cls;
    case StatementType::Or: return 16 + cls;
    case StatementType::Then: return 4 + cls;
    case StatementType::Else: return 8 + cls;
    case StatementType::None:
    case StatementType::EndOfProgram:
    case StatementType::WriteOut: break;
  }
  return cls;
}

constexpr unsigned subcode_kind(unsigned subcode) { return subcode & 0xF0u; }
constexpr unsigned subcode_low(unsigned subcode) { return subcode & 0x0Fu; }
constexpr unsigned form_subcode(unsigned kind, unsigned low) { return kind + low; }

enum class Side : std::uint8_t { Condition, Action };

enum class KindId : std::uint8_t {
  // conditions
  ModulePointCondition, ModuleParam, ReceiveX10, GandryData, TimerCompare, VariableCompare,
  TimeOfDay, Month, DayOfMonth, DayOfWeek, Year, Date, ReceiveIr, X10StatusChange,
  IoErrorOccurs, TouchButtonPressed,
  // actions
  ModulePointAction, SetSlaveVariable, LoadDataTo, TransmitX10, TimerAssign, VariableAssign,
  TransmitIrLocal, SendRcsX10, SendGandryThermostat, X10PresetDimPcs, X10QuickOn, X10QuickOff,
  SendPage, TransmitIrRemote, X10PresetDimLeviton, TransmitX10Group, TransmitVoxlet,
  TransmitAsciiMessage,
};
inline constexpr int kKindCount = static_cast<int>(KindId::TransmitAsciiMessage) + 1;

// Which comparison codes the low nibble may hold.
enum class Comparison : std::uint8_t {
  None,   // the low nibble is 0 (or, for assignments, the operator)
  All,    // 0..7: the current and the "becomes" comparisons
  Basic,  // 0..3 only
};

// How a constant operand may be replaced by a variable number.
enum class VariableForm : std::uint8_t {
  None,
  Flag,               // bit 7 of address_MSB; the variable number is the whole constant
  FlagConstantLSB,    // bit 7 of address_MSB; readers take the number from constant_LSB alone
  TimeFlag,           // bit 5 of address_MSB (time_of_day)
};

// How the renderer lays out the operands after the preface; one renderer per shape.
enum class Shape : std::uint8_t {
  ModulePointState,   // module, point, point status (condition or action table)
  ModuleParam,        // module & 0x3F, param, comparison, comparand
  X10Address,         // house/key
  GandryData,         // Gandry module, comparison, value - 100 or variable
  TimerCompare,       // timer (whole address), comparison, comparand
  VariableCompare,    // variable (address_LSB), comparison, comparand
  TimeOfDay,          // comparison, clock time, sun offset or variable
  Calendar,           // comparison, comparand
  Date,               // comparison, day number as a date
  ReceiveIr,
  X10Status,          // house/key, X-10 status
  NoOperands,
  TouchButton,        // module word, button word
  SlaveVariable,
  LoadData,
  TransmitX10,        // house/key and the repeat count for Dim and Bright
  TimerAssign,
  VariableAssign,
  TransmitIrLocal,
  SendRcs,
  GandryThermostat,
  PresetDimPcs,
  PresetDimLeviton,
  SendPage,
  TransmitIrRemote,
  X10Group,
  Voxlet,
  AsciiMessage,
};

struct KindInfo {
  KindId id;
  Side side;
  std::uint8_t cls;           // class 0..3
  std::uint8_t kind;          // high nibble of subcode: 0x00, 0x20, ... 0xE0
  Comparison comparison;
  VariableForm variable;
  Shape shape;
  std::string_view qstep;     // listing format; kinds with a variable form get the comparand
  std::string_view source;    // rulc source format, likewise
};

const KindInfo& kind_info(KindId id);

// The row for a class and kind of the given side, or nullptr when the pair has no meaning.
const KindInfo* find_kind(Side side, unsigned cls, unsigned kind);

std::span<const KindInfo> all_kinds();

// The code an emitter stores before the connective is applied: the class for a condition,
// 4 + class (the Then form) for an action.
constexpr int base_code(const KindInfo& k) {
  return form_code(k.side == Side::Condition ? StatementType::If : StatementType::Then, k.cls);
}

// The bit of address_MSB that marks the comparand as a variable number for this kind; 0 for
// a kind without a variable form.
unsigned variable_flag_bit(const KindInfo& k);
// Whether address_MSB marks the comparand as a variable number for this kind.
bool has_variable_flag(const KindInfo& k, unsigned address_MSB);
// The number of the variable that a marked comparand names.
unsigned flagged_variable(const KindInfo& k, unsigned constant_LSB, unsigned constant_MSB);

}  // namespace tarsel

// The kind table: every fact about an instruction kind, read by both tools.
#include "common/instruction_set.h"

#include <array>

#include "common/constants.h"
#include "common/image.h"

namespace tarsel {
namespace {

using enum KindId;
// Holds the table of instruction kinds and the lookups derived from it. The table is checked while
// compiling, because kind_info indexes it by id and find_kind goes through a reverse lookup built
// from the same rows. To decode a record, classify_code gives the side and class, which find_kind
// needs along with the kind bits of the subcode. The variable helpers then use the row's
// VariableForm to interpret the operand bytes.
constexpr Side C = Side::Condition;
constexpr Side A = Side::Action;
constexpr Comparison kNone = Comparison::None;
constexpr Comparison kAll = Comparison::All;
constexpr Comparison kBasic = Comparison::Basic;
constexpr VariableForm kNoVar = VariableForm::None;
constexpr VariableForm kFlag = VariableForm::Flag;
constexpr VariableForm kFlagLsb = VariableForm::FlagConstantLSB;

// Rows are in KindId order; the static_asserts below keep them so.
constexpr std::array<KindInfo, kKindCount> kKinds = {{
    {ModulePointCondition, C, 0, 0x00, kNone, kNoVar, Shape::ModulePointState,
     "%s Module# %d/Point# %d %s", "%s module_point(%d, %d, %s)"},
    {ModuleParam, C, 0, 0x20, kAll, kFlagLsb, Shape::ModuleParam,
     "%s Module# %d/Param# %d %s ", "%s module_param(%d, %d) %s "},
    {ReceiveX10, C, 0, 0x40, kNone, kNoVar, Shape::X10Address,
     "%s X10 %s is received", "%s receive_x10(\"%s\")"},
    {GandryData, C, 0, 0x60, kAll, kFlagLsb, Shape::GandryData,
     "%s Gandry# %d Data %s ", "%s gandry_data(%d) %s "},
    {TimerCompare, C, 0, 0x80, kAll, kFlagLsb, Shape::TimerCompare,
     "%s Timer# %d %s ", "%s Timer_%d %s "},
    {VariableCompare, C, 0, 0xA0, kAll, kFlagLsb, Shape::VariableCompare,
     "%s Variable# %d %s ", "%s Variable_%d %s "},
    {TimeOfDay, C, 0, 0xC0, kBasic, VariableForm::TimeFlag, Shape::TimeOfDay,
     "%s Time of Day %s ", "%s time_of_day %s "},
    {Month, C, 0, 0xE0, kBasic, kFlag, Shape::Calendar,
     "%s Month %s ", "%s month %s "},
    {DayOfMonth, C, 1, 0x00, kBasic, kFlag, Shape::Calendar,
     "%s Day of Month %s ", "%s day_of_month %s "},
    {DayOfWeek, C, 1, 0x20, kBasic, kFlag, Shape::Calendar,
     "%s Weekday %s ", "%s day_of_week %s "},
    {Year, C, 1, 0x40, kBasic, kFlag, Shape::Calendar,
     "%s Year %s ", "%s year %s "},
    {Date, C, 1, 0x60, kBasic, kNoVar, Shape::Date,
     "%s Date %s %s", "%s date %s \"%s\""},
    {ReceiveIr, C, 1, 0xA0, kNone, kNoVar, Shape::ReceiveIr,
     "%s Receive %s", "%s receive_ir(%s)"},
    {X10StatusChange, C, 1, 0xC0, kNone, kNoVar, Shape::X10Status,
     "%s X10 %s %s", "%s x10_status_change(\"%s\", %s)"},
    {IoErrorOccurs, C, 2, 0x40, kNone, kNoVar, Shape::NoOperands,
     "%s I/O Error Occurs", "%s io_error_occurs"},
    {TouchButtonPressed, C, 3, 0x20, kNone, kNoVar, Shape::TouchButton,
     "%s Touch Button on Module %d, Button %d is pressed", "%s touch_button_pressed(%d, %d)"},

    {ModulePointAction, A, 0, 0x00, kNone, kNoVar, Shape::ModulePointState,
     "%s Module# %d/Point# %d %s", "%s module_point(%d, %d, %s);"},
    {SetSlaveVariable, A, 0, 0x20, kNone, kNoVar, Shape::SlaveVariable,
     "%s Set Slave# %s to %d", "%s set_slave_variable(%s, %d);"},
    {LoadDataTo, A, 0, 0x40, kNone, kNoVar, Shape::LoadData,
     "%s load data to: Variable# %d", "%s load_data_to(Variable_%d);"},
    {TransmitX10, A, 0, 0x60, kNone, kNoVar, Shape::TransmitX10,
     "%s Transmit X10 %s%s", "%s transmit_x10(\"%s\"%s);"},
    {TimerAssign, A, 0, 0x80, kNone, kFlag, Shape::TimerAssign,
     "%s Timer# %d is = ", "%s Timer_%d = "},
    {VariableAssign, A, 0, 0xA0, kNone, kFlag, Shape::VariableAssign,
     "%s Variable# %d %s ", "%s Variable_%d %s "},
    {TransmitIrLocal, A, 1, 0x80, kNone, kFlag, Shape::TransmitIrLocal,
     "%s Transmit Infra-Red# %d", "%s transmit_ir(%d);"},
    {SendRcsX10, A, 1, 0xA0, kNone, kNoVar, Shape::SendRcs,
     "%s Set RCS X10 %c Setpoint %d", "%s send_rcs_x10(\"%c\", \"setpoint\", %d);"},
    {SendGandryThermostat, A, 1, 0xC0, kNone, kNoVar,
     Shape::GandryThermostat, "%s Send T-Stat %s ", "%s send_gandry_thermostat(%s);"},
    {X10PresetDimPcs, A, 1, 0xE0, kNone, kNoVar, Shape::PresetDimPcs,
     "%s X10 Preset Dim %s to Level %s", "%s x10_preset_dim(PCS, \"%s\", %s);"},
    {X10QuickOn, A, 2, 0x00, kNone, kNoVar, Shape::X10Address,
     "%s turn X10 %s ON", "%s x10_quick_on(\"%s\");"},
    {X10QuickOff, A, 2, 0x20, kNone, kNoVar, Shape::X10Address,
     "%s turn X10 %s OFF", "%s x10_quick_off(\"%s\");"},
    {SendPage, A, 2, 0x60, kNone, kNoVar, Shape::SendPage,
     "%s Send Page# %d", "%s send_page(%d);"},
    {TransmitIrRemote, A, 2, 0x80, kNone, kNoVar, Shape::TransmitIrRemote,
     "%s Transmit %s", "%s transmit_ir(%s);"},
    {X10PresetDimLeviton, A, 2, 0xA0, kNone, kNoVar, Shape::PresetDimLeviton,
     "%s Leviton Preset Dim %s to Level %s", "%s x10_preset_dim(Leviton, \"%s\", %s);"},
    {TransmitX10Group, A, 2, 0xC0, kNone, kNoVar, Shape::X10Group,
     "%s Transmit Leviton Group %s", "%s transmit_x10_group(%s);"},
    {TransmitVoxlet, A, 2, 0xE0, kNone, kNoVar, Shape::Voxlet,
     "%s Transmit Module# %d/Message# %d", "%s transmit_voxlet(%d, %d);"},
    {TransmitAsciiMessage, A, 3, 0x00, kNone, kFlag,
     Shape::AsciiMessage, "%s Transmit Ascii Module# %d/Message# %d",
     "%s transmit_ascii_message(%d, %d);"},
}};

// kind_info uses the id itself as the row index, so a misplaced row would return another kind's
// facts. A row missing at the end is caught too: the array would fill it with id 0, which does not
// match its index.
constexpr bool rows_in_id_order() {
  for (int i = 0; i < kKindCount; ++i)
    if (static_cast<int>(kKinds[i].id) != i) return false;
  return true;
}
static_assert(rows_in_id_order(), "kind rows must follow KindId order");

// Two rows with the same triple would claim one cell of the lookup, and the later would hide the
// earlier. The side is part of the key: ModulePointCondition and ModulePointAction both use class
// 0 and kind 0x00.
constexpr bool pairs_unique() {
  for (int i = 0; i < kKindCount; ++i)
    for (int j = i + 1; j < kKindCount; ++j)
      if (kKinds[i].side == kKinds[j].side && kKinds[i].cls == kKinds[j].cls &&
          kKinds[i].kind == kKinds[j].kind)
        return false;
  return true;
}
static_assert(pairs_unique(), "no two kinds may share side, class and subcode kind");

// Keeps make_lookup within its array bounds: the class picks one of four entries, and a kind with
// its low five bits clear shifts down to 0..7 without losing information.
constexpr bool fields_in_range() {
  for (const KindInfo& k : kKinds)
    if (k.cls > 3 || (k.kind & 0x1F) != 0) return false;
  return true;
}
static_assert(fields_in_range(), "class is 0..3 and kind a multiple of 0x20");

// [side][class][kind >> 5] -> row index + 1; 0 marks a pair without meaning.
using Lookup = std::array<std::array<std::array<std::uint8_t, 8>, 4>, 2>;
// Inverts the table while compiling. TouchButtonPressed, for example, is row 15 with class 3 and
// kind 0x20, so 16 is stored at [0][3][1].
constexpr Lookup make_lookup() {
  Lookup t{};
  for (int i = 0; i < kKindCount; ++i) {
    const KindInfo& k = kKinds[i];
    t[k.side == Side::Condition ? 0 : 1][k.cls][k.kind >> 5] = static_cast<std::uint8_t>(i + 1);
  }
  return t;
}
constexpr Lookup kLookup = make_lookup();

}  // namespace

// The table is filled by running form_code over the connectives and classes, so decoding follows
// the encoding by construction. Code 18, for example, is 16 + 2 and gives Or, class 2, a
// condition. The subcode matters only for codes of 32 and above.
CodeInfo classify_code(unsigned code, unsigned subcode) {
  // every record of an image is classified, by both tools: one load instead of a search
  static constexpr std::array<CodeInfo, 32> kCodes = [] {
    // Entries that form_code does not produce, 20 to 31, keep the default NoMeaning.
    std::array<CodeInfo, 32> t{};
    using enum StatementType;
    for (StatementType type : {If, And, Or, Then, Else})
      for (int cls = 0; cls <= 3; ++cls)
        t[static_cast<std::size_t>(form_code(type, cls))] = {
            is_action_type(type) ? CodeMeaning::Action : CodeMeaning::Condition, type, cls};
    return t;
  }();
  if (code < kCodes.size()) return kCodes[code];
  CodeInfo info;
  // Both bytes must match. Type and class stay at their defaults even for the end of program.
  if (code == kEndOfProgramCode && subcode == kEndOfProgramSubcode)
    info.meaning = CodeMeaning::EndOfProgram;
  return info;
}

const KindInfo& kind_info(KindId id) { return kKinds[static_cast<std::size_t>(id)]; }

// Arguments outside the lookup are refused before indexing, including a kind with bit 4 set.
// Subcode 0x25 has kind 0x20 and can find a row, but 0x35 has kind 0x30 and yields nullptr.
const KindInfo* find_kind(Side side, unsigned cls, unsigned kind) {
  if (cls > 3 || kind > 0xFF || (kind & 0x1F) != 0) return nullptr;
  std::uint8_t row = kLookup[side == Side::Condition ? 0 : 1][cls][kind >> 5];
  return row == 0 ? nullptr : &kKinds[row - 1];
}

std::span<const KindInfo> all_kinds() { return kKinds; }

// The 0 for a kind without a variable form lets has_variable_flag apply the mask without a special
// case, as the result is then false for every address_MSB.
unsigned variable_flag_bit(const KindInfo& k) {
  switch (k.variable) {
    case VariableForm::None: return 0;
    case VariableForm::Flag:
    case VariableForm::FlagConstantLSB: return kVariableFlag;
    case VariableForm::TimeFlag: return kTimeVariableFlag;
  }
  return 0;
}

bool has_variable_flag(const KindInfo& k, unsigned address_MSB) {
  return (address_MSB & variable_flag_bit(k)) != 0;
}

// The result means something only when has_variable_flag is true for the record. With constant_LSB
// 5 and constant_MSB 1, a TimerCompare row gives variable 5, while a Month row merges both bytes
// into 261.
unsigned flagged_variable(const KindInfo& k, unsigned constant_LSB, unsigned constant_MSB) {
  if (k.variable == VariableForm::FlagConstantLSB) return constant_LSB;
  return merge_LSB_MSB(constant_LSB, constant_MSB);
}

}  // namespace tarsel

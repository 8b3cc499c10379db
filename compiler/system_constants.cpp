// The names every program starts with, and the guard records of the initialisation preamble.
#include "compiler/system_constants.h"

#include <array>
#include <string>
#include <string_view>

#include "common/constants.h"
#include "common/encodings.h"
#include "common/instruction_set.h"
#include "compiler/emit_support.h"
#include "compiler/symbols.h"
#include "compiler/variables.h"
#include "compiler/writer.h"

namespace rulc {
namespace {

// Puts a compilation into its starting state. initialize_pgm first replaces the symbol table,
// macro state, writer and numbering, because the later steps write into them. It then defines the
// built-in names from the two tables here and the shared status words, and sends two guard records
// to the preamble. Last comes the guard variable's symbol, whose final number build_image
// supplies.
struct NumericConstant {
  std::string_view name;
  int value;
};

constexpr std::array<NumericConstant, 4> kMakersAndGroups = {{
    {"PCS", 0}, {"Leviton", 1}, {"Group_to_off", 0}, {"Group_to_preset", 1},
}};

// X-10 function key codes, then weekdays, months and the general state values.
constexpr std::array<NumericConstant, 38> kOtherNumbers = {{
    {"All_units_off", 17}, {"All_lights_on", 18}, {"On", 19}, {"Off", 20}, {"Dim", 21},
    {"Bright", 22}, {"All_lights_off", 23}, {"Extended_code", 24}, {"Hail_request", 25},
    {"Hail_ack", 26}, {"Preset_dim_0", 27}, {"Extended_data", 28}, {"Status_on", 29},
    {"Status_off", 30}, {"Status_request", 31}, {"Preset_dim_1", 32},
    {"Sunday", 0}, {"Monday", 1}, {"Tuesday", 2}, {"Wednesday", 3}, {"Thursday", 4},
    {"Friday", 5}, {"Saturday", 6},
    {"January", 1}, {"February", 2}, {"March", 3}, {"April", 4}, {"May", 5}, {"June", 6},
    {"July", 7}, {"August", 8}, {"September", 9}, {"October", 10}, {"November", 11},
    {"December", 12},
    {"Unset", 0}, {"True", 1}, {"False", 2},
}};

// A placeholder that is not entered in the numbering tables, so a program variable can still take
// 59. build_image overwrites it when there is a preamble.
constexpr int kGuardProvisionalNumber = 59;
constexpr int kGuardValue = 65535;

// The text set here becomes the record's comment in add_instruction. The writer runs one record
// behind: the If record is stored when the Then record arrives, and the Then record waits for the
// next instruction.
void guard_record(Compilation& c, tarsel::KindId kind, int low, int constant, StatementType type,
                  const std::string& text) {
  begin_instruction(c, kind, low);
  convert_LSB_MSB(c, 1, constant);
  c.new_comment = text;
  add_instruction(c, type, RecordArea::Preamble);
}

}  // namespace

void initialize_pgm(Compilation& c) {
  c.symbols = SymbolTable{};
  c.macros = MacroState{};
  c.writer = Writer{};
  // Exactly one image long, so that build_image can hand it over as it stands when there is no
  // preamble.
  c.writer.pgm.assign(tarsel::kImageSize, 0);
  c.writer.var_pgm.resize(tarsel::kImageSize);
  c.numbering = Numbering{};

  c.defining_symbol = true;
  for (const NumericConstant& k : kMakersAndGroups) initialize_constant_numeric(c, k.name, k.value);
  for (const tarsel::StatusWord& w : tarsel::status_words())
    initialize_constant_string(c, w.constant_name, w.text);
  for (const NumericConstant& k : kOtherNumbers) initialize_constant_numeric(c, k.name, k.value);

  // if (_pgm_initialized = 0) { _pgm_initialized = 65535; ... }; its number comes when the
  // image is written
  const std::string guard_name(kGuardName);
  guard_record(c, tarsel::KindId::VariableCompare, 3, 0, StatementType::If,
               "if (" + guard_name + " = 0) {");
  guard_record(c, tarsel::KindId::VariableAssign, 0, kGuardValue, StatementType::Then,
               guard_name + " = " + std::to_string(kGuardValue) + ";");
  c.new_comment.clear();

  Symbol* guard = symbol_lookup(c, kGuardName, true);
  guard->stype = ST_VARIABLE;
  guard->snumber = kGuardProvisionalNumber;
  guard->number = kGuardValue;
  c.defining_symbol = false;
}

}  // namespace rulc

// The names every program starts with, and the guard records of the initialisation preamble.
#include "compiler/system_constants.h"

#include <array>
#include <string>
#include <string_view>

#include "common/constants.h"
#include "common/encodings.h"
#include "common/instruction_set.h"
#include "common/language_names.h"
#include "compiler/emit_support.h"
#include "compiler/symbols.h"
#include "compiler/variables.h"
#include "compiler/writer.h"

namespace rulc {
namespace {

constexpr int kGuardProvisionalNumber = 59;
constexpr int kGuardValue = 65535;

// Fills operand 1 alone. Operand 0, where emit_initial_value puts a variable's number, stays open
// because the guard has no final number yet.
void guard_record(Compilation& c, tarsel::KindId kind, int low, int constant, StatementType type,
                  const std::string& text) {
  begin_instruction(c, kind, low);
  convert_LSB_MSB(c, 1, constant);
  c.new_comment = text;
  add_instruction(c, type, RecordArea::Preamble);
}

}  // namespace

// Replacing the symbol table frees its symbols and texts, so a Symbol pointer or Text from an
// earlier run must not be used after this.
void initialize_pgm(Compilation& c) {
  c.symbols = SymbolTable{};
  c.macros = MacroState{};
  c.writer = Writer{};
  c.writer.pgm.assign(tarsel::kImageSize, 0);
  c.writer.var_pgm.resize(tarsel::kImageSize);
  c.numbering = Numbering{};

  // The names below are not in the table yet, and symbol_lookup would end in a fatal error on the
  // first one without this flag. The order of the three loops becomes the creation order of the
  // symbols.
  c.defining_symbol = true;
  for (const tarsel::PredefinedNumber& k : tarsel::predefined_makers_and_groups())
    initialize_constant_numeric(c, k.name, k.value);
  for (const tarsel::StatusWord& w : tarsel::status_words())
    initialize_constant_string(c, w.constant_name, w.text);
  for (const tarsel::PredefinedNumber& k : tarsel::predefined_other_numbers())
    initialize_constant_numeric(c, k.name, k.value);

  // if (_pgm_initialized = 0) { _pgm_initialized = 65535; ... }; its number comes when the
  // image is written
  const std::string guard_name(kGuardName);
  guard_record(c, tarsel::KindId::VariableCompare, 3, 0, StatementType::If,
               "if (" + guard_name + " = 0) {");
  guard_record(c, tarsel::KindId::VariableAssign, 0, kGuardValue, StatementType::Then,
               guard_name + " = " + std::to_string(kGuardValue) + ";");
  // guard_record leaves its text in new_comment; without this it would still be there when the
  // first declaration starts.
  c.new_comment.clear();

  // Set by hand, not through get_variable_number, so the provisional number is not marked as used
  // in the numbering tables.
  Symbol* guard = symbol_lookup(c, kGuardName, true);
  guard->stype = ST_VARIABLE;
  guard->snumber = kGuardProvisionalNumber;
  guard->number = kGuardValue;
  c.defining_symbol = false;
}

}  // namespace rulc

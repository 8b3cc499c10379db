// Operand values as the emitters see them: through the macro call being expanded, and
// range-checked.
#include "compiler/operand_values.h"

#include "compiler/diagnostics.h"
#include "compiler/macros.h"
#include "compiler/statement_text.h"

namespace rulc {
namespace {

// The call's argument for parameter position n; the parameter's name in the statement text
// becomes the argument's text.
const Param& argument_for(Compilation& c, int n, ParamType wanted) {
  const Param& arg = macro_argument(c, n, wanted);
  const Macro* m = c.working_macro;
  if (m && n >= 1 && n <= static_cast<int>(m->names.size()))
    update_new_comment(c, m->names[static_cast<std::size_t>(n - 1)], arg.pname);
  return arg;
}

}  // namespace

const Symbol* retrieve_symbol(Compilation& c, const Symbol* symbol) {
  if (!symbol || symbol->stype != ST_MACRO_PARAMETER) return symbol;
  const Param& arg = argument_for(c, symbol->number, ParamType::Variable);
  return arg.symbol ? &*arg.symbol : nullptr;
}

int retrieve_number(Compilation& c, const Number* number) {
  if (!number || number->pnumber <= 0) return number ? number->value : 0;
  return argument_for(c, number->pnumber, ParamType::Number).number;
}

std::string retrieve_string(Compilation& c, const String* string) {
  if (!string || string->pnumber <= 0) return string ? string->value : std::string();
  return argument_for(c, string->pnumber, ParamType::String).string;
}

int check_number(Compilation& c, const Number* number, const char* label, int min, int max) {
  if (!number) fatal(c, kOutOfRange, "%s <n/a> out of range (%d through %d)", label, min, max);
  int value = retrieve_number(c, number);
  if (value < min || value > max)
    fatal(c, place_of(c, number), kOutOfRange, "%s %d out of range (%d-%d)", label, value, min, max);
  return value;
}

}  // namespace rulc

// Operand values as the emitters see them: through the macro call being expanded, and
// range-checked.
#include "compiler/rulc.h"

namespace rulc {
namespace {

const char* type_word(int declared) {
  switch (declared) {
    case 0: return "number";
    case 1: return "string";
    default: return "variable";
  }
}

// The call's argument for parameter position n, checked to be of the declared kind; the
// parameter's name in the statement text becomes the argument's text.
const Param& argument_for(Compilation& c, int n, int declared, int wanted_ptype) {
  const Macro* m = c.working_macro;
  const std::string macro_name = m ? m->mname : std::string();
  const std::string param_name =
      m && n >= 1 && n <= static_cast<int>(m->names.size()) ? m->names[n - 1] : std::string();
  if (!c.working_param || n < 1 || n > static_cast<int>(c.working_param->size()))
    myabort(c, 20, "macro %s has no argument for parameter %s", macro_name.c_str(),
            param_name.c_str());
  const Param& arg = (*c.working_param)[n - 1];
  if (arg.ptype != wanted_ptype)
    myabort(c, 20, "macro %s parameter %s must be a %s", macro_name.c_str(), param_name.c_str(),
            type_word(declared));
  update_new_comment(c, param_name, arg.pname);
  return arg;
}

}  // namespace

const Symbol* retrieve_symbol(Compilation& c, const Symbol* symbol) {
  if (!symbol || symbol->stype != ST_MACRO_PARAMETER) return symbol;
  const Param& arg = argument_for(c, symbol->number, 2, 8);
  return arg.symbol ? &*arg.symbol : nullptr;
}

int retrieve_number(Compilation& c, const Number* number) {
  if (!number || number->pnumber <= 0) return number ? number->value : 0;
  return argument_for(c, number->pnumber, 0, 2).number;
}

std::string retrieve_string(Compilation& c, const String* string) {
  if (!string || string->pnumber <= 0) return string ? string->value : std::string();
  return argument_for(c, string->pnumber, 1, 32).string;
}

int check_number(Compilation& c, const Number* number, const char* label, int min, int max) {
  if (!number) myabort(c, 10, "%s <n/a> out of range (%d through %d)", label, min, max);
  int value = retrieve_number(c, number);
  if (value < min || value > max)
    myabort(c, 10, "%s %d out of range (%d-%d)", label, value, min, max);
  return value;
}

}  // namespace rulc

// Operand values as the emitters see them: through the macro call being expanded, and
// range-checked.
#pragma once

#include <string>

#include "compiler/rulc.h"

namespace rulc {

// Operand values seen through the macro call being expanded.
const Symbol* retrieve_symbol(Compilation& c, const Symbol* symbol);
int retrieve_number(Compilation& c, const Number* number);
std::string retrieve_string(Compilation& c, const String* string);

// The operand's value, fatal (status 10) when absent or outside min..max.
int check_number(Compilation& c, const Number* number, const char* label, int min, int max);

}  // namespace rulc

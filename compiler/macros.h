// Macro definitions, their arguments, and the expansion of a call into actions.
#pragma once

#include <string_view>
#include <vector>

#include "compiler/rulc.h"

namespace rulc {

// Calls nest at most this deep, which also ends a macro that calls itself.
inline constexpr int kMaxMacroDepth = 100;

// The macro of that name; created while a macro's name is expected, else nullptr.
Macro* macro_lookup(Compilation& c, std::string_view name);

// The parts of a definition, in the order the grammar meets them.
void macro_name_def(Compilation& c, Symbol* macro);
void def_macro_parameter(Compilation& c, ParamType type, Symbol* parameter);
void done_def_macro_parameters(Compilation& c);
void end_macro_def(Compilation& c);

// Appends one argument of a call: a number, a text or a variable name (exactly one given).
void add_param(std::vector<Param>& args, const Number* number, const String* string,
               const Symbol* symbol);

// A call: recorded while a body is read, expanded into actions otherwise.
void then_macro_routine(Compilation& c, Macro* macro, std::vector<Param>* param);

// The call's argument for parameter position n (from 1) of the macro being expanded, fatal
// when it is missing or not of the type wanted.
const Param& macro_argument(Compilation& c, int n, ParamType wanted);

}  // namespace rulc

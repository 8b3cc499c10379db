// How the features write what the compiler knows of a name: a parameter's type, a macro's
// signature.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "compiler/rulc.h"
#include "lsp/analysis.h"

namespace rul_lsp {

// "number", "string" or "variable".
const char* type_name(rulc::ParamType t);

struct MacroSignature {
  std::string label;                    // "dim(number amount, string unit)"
  std::vector<std::string> parameters;  // "number amount", "string unit"
  std::vector<std::string> names;       // "amount", "unit"
};
// The signature of a macro; nothing for a name that is none.
std::optional<MacroSignature> macro_signature(const Analysis& a, const rulc::Symbol& s);

}  // namespace rul_lsp

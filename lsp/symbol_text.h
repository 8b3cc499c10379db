// How the features write what the compiler knows of a name: a parameter's type, a macro's
// signature.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/rulc.h"
#include "lsp/analysis.h"

namespace rul_lsp {

// Whether a name begins with what was typed, in either case: how completion and the
// workspace's names are filtered.
bool starts_with_ignoring_case(std::string_view s, std::string_view prefix);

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

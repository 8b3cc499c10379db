// How the features write what the compiler knows of a name, and match what was typed.
#include "lsp/symbol_text.h"

#include <cctype>

namespace rul_lsp {

// Compares byte by byte after lowering both sides, so "DI" matches "dim" and an empty prefix
// matches every name.
bool starts_with_ignoring_case(std::string_view s, std::string_view prefix) {
  if (prefix.size() > s.size()) return false;
  // The casts to unsigned char keep bytes above 127 from reaching tolower as negative values,
  // which it does not accept.
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
      return false;
  return true;
}

const char* type_name(rulc::ParamType t) {
  switch (t) {
    case rulc::ParamType::Number: return "number";
    case rulc::ParamType::String: return "string";
    case rulc::ParamType::Variable: return "variable";
  }
  return "";
}

std::optional<MacroSignature> macro_signature(const Analysis& a, const rulc::Symbol& s) {
  const auto* parameters = a.parameters(&s);
  if (!parameters) return std::nullopt;
  MacroSignature m;
  m.label = std::string(s.sname.view()) + "(";
  for (const rulc::Symbol* p : *parameters) {
    m.names.emplace_back(p->sname.view());
    m.parameters.push_back(std::string(type_name(p->ptype)) + " " + m.names.back());
    // The parameter is in the list already when the size is tested, so a comma goes before the
    // second and later ones only; an empty list gives "dim()".
    m.label += (m.parameters.size() > 1 ? ", " : "") + m.parameters.back();
  }
  m.label += ")";
  return m;
}

}  // namespace rul_lsp

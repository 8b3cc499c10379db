// A macro's signature from its parameters' symbols.
#include "lsp/symbol_text.h"

namespace rul_lsp {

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
    m.label += (m.parameters.size() > 1 ? ", " : "") + m.parameters.back();
  }
  m.label += ")";
  return m;
}

}  // namespace rul_lsp

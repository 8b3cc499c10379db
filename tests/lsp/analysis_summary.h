// An analysis as text: every name read and every message, with their places, and the records
// of each item, so that two analyses of one text can be compared.
#pragma once

#include <string>

#include "lsp/analysis.h"

namespace rul_lsp::testing {

inline std::string place(const Span& s) {
  std::string out = std::to_string(s.file) + ":" + std::to_string(s.line);
  if (s.column) out += ":" + std::to_string(*s.column) + "+" + std::to_string(s.length);
  return out;
}

inline std::string summary(const Analysis& a) {
  std::string out = "status " + std::to_string(a.status()) + "\n";
  for (const NameUse& n : a.names())
    out += place(n.at) + " " + std::string(n.symbol->sname.view()) + " " + std::to_string(n.code) +
           (n.definition ? " defined\n" : "\n");
  for (const Problem& p : a.problems()) out += place(p.at) + " " + p.message + "\n";
  for (const Item& i : a.items()) out += "item " + place(i.at) + " " + std::to_string(i.records) + "\n";
  return out;
}

}  // namespace rul_lsp::testing

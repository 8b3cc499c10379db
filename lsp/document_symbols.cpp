// The outline: declarations, macros, and each rule labelled by its first condition.
#include <string>
#include <utility>

#include "compiler/scanner.h"
#include "lsp/features.h"

namespace rul_lsp {
namespace {

// The first condition of the rule at offset: the text inside "if (" up to the first
// "&&", "||" or ")" outside parentheses, on one line at most.
std::string first_condition(std::string_view text, std::size_t offset) {
  const std::size_t open = text.find('(', offset);
  if (open == std::string_view::npos) return "";
  int depth = 0;
  std::size_t i = open + 1;
  for (; i < text.size() && text[i] != '\n'; ++i) {
    const char ch = text[i];
    if (ch == '(') ++depth;
    if (ch == ')' && depth-- == 0) break;
    if (depth == 0 && i + 1 < text.size() && ((ch == '&' && text[i + 1] == '&') || (ch == '|' && text[i + 1] == '|')))
      break;
  }
  std::string cond(text.substr(open + 1, i - open - 1));
  while (!cond.empty() && (cond.back() == ' ' || cond.back() == '\t')) cond.pop_back();
  while (!cond.empty() && (cond.front() == ' ' || cond.front() == '\t')) cond.erase(0, 1);
  return cond;
}

std::vector<proto::DocumentSymbol> document_symbols(const OpenDocument& doc, const proto::DocumentParams&) {
  const Analysis& a = doc.analysis;
  const LineIndex& lines = doc.lines();
  const auto& items = a.items();
  const auto& names = a.names();
  std::vector<proto::DocumentSymbol> out;
  std::size_t next_name = 0;
  const auto place = [](const Item& x) { return std::pair(x.at.line, *x.at.column); };
  const Item* last = nullptr;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const Item& item = items[i];
    if (item.at.file != 0 || !item.at.column) continue;
    // a document that includes itself reads its items more than once
    if (last && place(item) <= place(*last)) continue;
    last = &item;
    // the item reaches to the next one of the document, or to its end
    Position end{lines.lines() - 1, lines.line(lines.lines() - 1).size()};
    for (std::size_t k = i + 1; k < items.size(); ++k)
      if (items[k].at.file == 0 && items[k].at.column && place(items[k]) > place(item)) {
        end = Position{items[k].at.line, *items[k].at.column};
        break;
      }
    const proto::Range range{doc.range(item.at).start, doc.convert.to_proto(lines, end)};
    std::string name;
    proto::SymbolKind kind = proto::SymbolKind::Event;
    proto::Range selection = doc.range(item.at);
    if (item.code == rulc::T_IF) {
      const std::size_t offset = lines.line_start(item.at.line) + *item.at.column;
      name = "if (" + first_condition(*a.files()[0].text, offset) + ")";
    } else {
      // the name the declaration defines: its first definition after the item's start
      while (next_name < names.size() &&
             !(names[next_name].definition && names[next_name].at.file == 0 &&
               (names[next_name].at.line > item.at.line ||
                (names[next_name].at.line == item.at.line && names[next_name].at.column >= item.at.column))))
        ++next_name;
      if (next_name == names.size()) continue;
      const NameUse& n = names[next_name++];
      name = std::string(n.symbol->sname.view());
      selection = doc.range(n.at);
      kind = item.code == rulc::T_MACRO      ? proto::SymbolKind::Function
             : item.code == rulc::T_CONSTANT ? proto::SymbolKind::Constant
             : item.code == rulc::T_ALIAS    ? proto::SymbolKind::Key
                                             : proto::SymbolKind::Variable;
    }
    if (name.empty()) continue;
    out.push_back({name, kind, range, selection});
  }
  return out;
}

}  // namespace

void add_document_symbols(Requests& r) {
  r.capabilities.documentSymbolProvider = true;
  r.add_about_document<proto::DocumentParams>("textDocument/documentSymbol", document_symbols);
}

}  // namespace rul_lsp

// Hover: a statement word's forms and description from the manual; a name's kind, number,
// value or meaning and where it is defined.
#include <string>

#include "common/language_names.h"
#include "compiler/keywords.h"
#include "compiler/rulc.h"
#include "lsp/features.h"
#include "lsp/reference.h"

namespace rul_lsp {
namespace {

// A statement word is a condition after "(", "&&" or "||", an action elsewhere.
bool in_condition(std::string_view line, std::size_t begin) {
  while (begin > 0 && (line[begin - 1] == ' ' || line[begin - 1] == '\t')) --begin;
  return begin > 0 && (line[begin - 1] == '(' || line[begin - 1] == '&' || line[begin - 1] == '|');
}

std::string statement_markdown(std::string_view word, bool condition) {
  const std::vector<const StatementEntry*> entries = statement_entries(word);
  std::string md;
  for (const StatementEntry* e : entries) {
    // of a word that is both, the one the place takes
    if (entries.size() > 1 && e->condition != condition) continue;
    if (!md.empty()) md += "\n\n---\n\n";
    md += entry_markdown(*e);
  }
  return md;
}

const char* type_name(rulc::ParamType t) {
  switch (t) {
    case rulc::ParamType::Number: return "number";
    case rulc::ParamType::String: return "string";
    case rulc::ParamType::Variable: return "variable";
  }
  return "";
}

std::string symbol_markdown(const Analysis& a, const rulc::Symbol& s) {
  const std::string name(s.sname.view());
  const bool system = s.defined == rulc::DEF_SYSTEM;
  std::string md = system ? "predefined " : "";
  switch (s.stype) {
    case rulc::ST_VARIABLE:
      md += "variable `" + name + "`, number " + std::to_string(s.snumber);
      if (s.number != 0) md += ", initial value " + std::to_string(s.number);
      break;
    case rulc::ST_TIMER:
      md += "timer `" + name + "`, number " + std::to_string(s.snumber);
      if (s.number != 0) md += ", initial value " + std::to_string(s.number);
      break;
    case rulc::ST_NUMERIC_CONSTANT: md += "constant `" + name + "` = " + std::to_string(s.number); break;
    case rulc::ST_STRING_CONSTANT:
      md += "constant `" + name + "` = `\"" + std::string(s.string.view()) + "\"`";
      break;
    case rulc::ST_ALIAS: {
      const std::string word(s.string.view());
      md += "alias `" + name + "` for `" + word + "`";
      const std::string entry = statement_markdown(word, false);
      if (!entry.empty()) md += "\n\n" + entry;
      break;
    }
    case rulc::ST_MACRO_PARAMETER:
      md += std::string(type_name(s.ptype)) + " parameter `" + name + "`, the " +
            std::to_string(s.number) + (s.number == 1 ? "st" : s.number == 2 ? "nd" : s.number == 3 ? "rd" : "th") +
            " of its macro";
      break;
    default:
      if (const auto* parameters = a.parameters(&s)) {
        md += "macro `" + name + "(";
        for (std::size_t i = 0; i < parameters->size(); ++i)
          md += (i ? ", " : "") + std::string(type_name((*parameters)[i]->ptype)) + " " +
                std::string((*parameters)[i]->sname.view());
        md += ")`";
      } else {
        md += "`" + name + "`";
      }
  }
  if (system) return md;
  // a parameter keeps no line of its own: where its name was read says it
  if (const NameUse* d = a.definition_of(&s))
    md += "\n\ndefined in " + a.files()[static_cast<std::size_t>(d->at.file)].name + ", line " +
          std::to_string(d->at.line + 1);
  else if (s.defined_lineno > 0)
    md += "\n\ndefined in " + std::string(a.compilation().symbols.file_of(s).view()) + ", line " +
          std::to_string(s.defined_lineno);
  return md;
}

json hover(Server& server, const json& params) {
  const At at = at_position(server, params);
  const Analysis& a = *at.analysis;
  const std::string_view line = a.files()[0].lines.line(at.position.line);
  std::size_t begin = 0;
  const std::string_view word = word_at(line, at.position.character, &begin);
  std::string md;
  std::size_t length = word.size();
  if (const NameUse* n = a.name_at(at.position.line, at.position.character)) {
    md = symbol_markdown(a, *n->symbol);
    begin = *n->at.column;
    length = n->at.length;
  } else if (!word.empty()) {
    md = statement_markdown(word, in_condition(line, begin));
  }
  if (md.empty()) return nullptr;
  return {{"contents", {{"kind", "markdown"}, {"value", md}}},
          {"range", server.range_of(a, Span{0, at.position.line, begin, length})}};
}

}  // namespace

std::string_view word_at(std::string_view line, std::size_t column, std::size_t* begin) {
  std::size_t b = std::min(column, line.size()), e = b;
  while (b > 0 && tarsel::is_name_char(line[b - 1])) --b;
  while (e < line.size() && tarsel::is_name_char(line[e])) ++e;
  // a name starts with a letter
  while (b < e && !tarsel::is_name_letter(line[b])) ++b;
  if (begin) *begin = b;
  return line.substr(b, e - b);
}

Document& document_of(Server& s, const json& params) {
  Document* d = s.documents().find(params.at("textDocument").at("uri").get<std::string>());
  if (!d) throw RequestError{kInvalidParams, "the document is not open"};
  return *d;
}

At at_position(Server& s, const json& params) {
  Document& d = document_of(s, params);
  At at{&d, s.analysis_of(d), {}};
  const json& p = params.at("position");
  const auto line = p.at("line").get<std::int64_t>();
  const auto character = p.at("character").get<std::int64_t>();
  if (line < 0 || character < 0) throw RequestError{kInvalidParams, "a negative position"};
  const LineIndex& lines = at.analysis->files()[0].lines;
  at.position = lines.at(lines.offset(Position{static_cast<std::size_t>(line), static_cast<std::size_t>(character)},
                                      s.encoding()));
  return at;
}

void add_hover(Server& s) {
  s.capabilities()["hoverProvider"] = true;
  s.on_request("textDocument/hover", [&s](const json& params) { return hover(s, params); });
}

}  // namespace rul_lsp

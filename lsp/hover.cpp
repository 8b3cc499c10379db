// Hover: a statement word's forms and description from the manual; a name's kind, number,
// value or meaning and where it is defined.
#include <string>

#include "common/language_names.h"
#include "compiler/keywords.h"
#include "compiler/rulc.h"
#include "lsp/features.h"
#include "lsp/reference.h"
#include "lsp/symbol_text.h"

namespace rul_lsp {
namespace {

// A statement word is a condition after "(", "&&" or "||", an action elsewhere.
bool in_condition(std::string_view line, std::size_t begin) {
  while (begin > 0 && (line[begin - 1] == ' ' || line[begin - 1] == '\t')) --begin;
  // One character tells both operators: in "if (a && b" the word b begins at 9, the blank at 8 is
  // passed over, and the '&' at 7 makes it a condition. A word at the start of the line is an
  // action.
  return begin > 0 && (line[begin - 1] == '(' || line[begin - 1] == '&' || line[begin - 1] == '|');
}

std::string statement_markdown(std::string_view word, bool condition) {
  // A word without entries leaves the result empty, which callers take as nothing to show.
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

// 1st, 2nd, 3rd, 4th ... 11th, 12th, 13th ... 21st, 22nd
std::string ordinal(int n) {
  const int last = n % 10;
  // The tens digit decides before the last one: 112 has tens digit 1 and gives "112th", while 22
  // gives "22nd".
  const bool teen = n % 100 / 10 == 1;
  return std::to_string(n) + (teen || last == 0 || last > 3 ? "th" : last == 1 ? "st" : last == 2 ? "nd" : "rd");
}

// Builds the text in two parts: what the symbol is, by its type, then where it is defined. The
// place comes from the analysis's definition where it has one, whose line counts from 0 and so
// gets 1 added; otherwise the symbol's own line is printed as it is, if above 0.
std::string symbol_markdown(const Analysis& a, const rulc::Symbol& s) {
  const std::string name(s.sname.view());
  const bool system = s.defined == rulc::DEF_SYSTEM;
  std::string md = system ? "predefined " : "";
  switch (s.stype) {
    case rulc::ST_VARIABLE:
      md += "variable `" + name + "`, number " + std::to_string(s.snumber);
      // An initial value of 0 is not mentioned, for timers likewise.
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
      // The alias's target is looked up as an action. That matters only for a word with several
      // entries; a single entry is shown whichever kind it is.
      const std::string entry = statement_markdown(word, false);
      if (!entry.empty()) md += "\n\n" + entry;
      break;
    }
    case rulc::ST_MACRO_PARAMETER:
      md += std::string(type_name(s.ptype)) + " parameter `" + name + "`, the " +
            ordinal(s.number) +
            " of its macro";
      break;
    default:
      if (const auto macro = macro_signature(a, s)) {
        md += "macro `" + macro->label + "`";
      } else {
        md += "`" + name + "`";
      }
  }
  // A predefined symbol ends here, with no place of definition given.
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

std::optional<proto::Hover> hover(const OpenDocument& doc, const proto::TextDocumentPositionParams& params) {
  const Analysis& a = doc.analysis;
  const Position at = doc.position(params.position);
  const std::string_view line = doc.lines().line(at.line);
  std::size_t begin = 0;
  const std::string_view word = word_at(line, at.character, &begin);
  std::string md;
  std::size_t length = word.size();
  // A name the analysis knows at this place wins over a statement word of the same spelling. Its
  // own column and length then replace those of word_at, so the highlighted range fits the name as
  // it was read.
  if (const NameUse* n = a.name_at(at.line, at.character)) {
    md = symbol_markdown(a, *n->symbol);
    begin = *n->at.column;
    length = n->at.length;
  } else if (!word.empty()) {
    // This needs begin as word_at set it, the start of the word and not the cursor's column, or
    // the text before the word would be misjudged.
    md = statement_markdown(word, in_condition(line, begin));
  }
  // Blank space, or a word that is neither a known name nor in the manual, gets no hover.
  if (md.empty()) return std::nullopt;
  return proto::Hover{{md}, doc.range(Span{0, at.line, begin, length})};
}

}  // namespace

void add_hover(Requests& r) {
  r.capabilities.hoverProvider = true;
  r.add_about_document<proto::TextDocumentPositionParams>("textDocument/hover", hover);
}

}  // namespace rul_lsp

// A small forward scan of the text before the cursor: words, strings, comments, brackets.
#include "lsp/cursor_context.h"

#include <vector>

#include "common/language_names.h"

namespace rul_lsp {
namespace {

using tarsel::is_name_char;
using tarsel::is_name_letter;

struct Open {
  std::string callee;  // the word before the parenthesis; "if" for a rule's condition
  bool condition;      // the parenthesis is inside a condition
  std::size_t commas = 0;
  bool parameters = false;  // a macro definition's parameter list
};

}  // namespace

CursorContext cursor_context(std::string_view text, std::size_t offset) {
  text = text.substr(0, std::min(offset, text.size()));
  CursorContext ctx;
  std::size_t start = text.size();
  while (start > 0 && is_name_char(text[start - 1])) --start;
  while (start < text.size() && !is_name_letter(text[start])) ++start;
  ctx.prefix = std::string(text.substr(start));
  text = text.substr(0, start);

  std::vector<Open> open;
  int braces = 0;
  bool in_condition = false;      // between "if (" and its ")"
  std::string last;               // the last token before the cursor
  std::string before_last;        // the token before that
  for (std::size_t i = 0; i < text.size();) {
    const char ch = text[i];
    if (ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n') {
      ++i;
      continue;
    }
    if (ch == '#' || (ch == '/' && i + 1 < text.size() && text[i + 1] == '/')) {
      const std::size_t end = text.find('\n', i);
      if (end == std::string_view::npos) return CursorContext{Place::Other, "", false, 0, ctx.prefix};
      i = end;
      continue;
    }
    std::string token;
    if (is_name_letter(ch)) {
      std::size_t e = i;
      while (e < text.size() && is_name_char(text[e])) ++e;
      token = std::string(text.substr(i, e - i));
      i = e;
    } else if (ch == '"') {
      const std::size_t end = text.find_first_of("\"\n", i + 1);
      if (end == std::string_view::npos || text[end] == '\n') {
        if (end == std::string_view::npos) return CursorContext{Place::Other, "", false, 0, ctx.prefix};
        i = end;
        continue;
      }
      token = "\"";
      i = end + 1;
    } else if (i + 1 < text.size() && ((ch == '&' && text[i + 1] == '&') || (ch == '|' && text[i + 1] == '|'))) {
      token = std::string(2, ch);
      i += 2;
    } else {
      token = std::string(1, ch);
      ++i;
    }
    if (token == "(") {
      const bool rule = last == "if";
      open.push_back(Open{rule ? "if" : (is_name_letter(last.empty() ? ' ' : last[0]) ? last : ""),
                          in_condition || rule, 0, before_last == "macro"});
      if (rule) in_condition = true;
    } else if (token == ")") {
      if (!open.empty()) {
        if (open.back().callee == "if") in_condition = false;
        open.pop_back();
      }
    } else if (token == "," && !open.empty()) {
      ++open.back().commas;
    } else if (token == "{") {
      ++braces;
    } else if (token == "}") {
      if (braces > 0) --braces;
    } else if (token == ";") {
      open.clear();
      in_condition = false;
    }
    before_last = last;
    last = token;
  }

  if (!open.empty() && open.back().parameters) {
    // a type starts the list and follows each comma; a new name follows the type
    ctx.place = last == "(" || last == "," ? Place::ParameterType : Place::NewName;
    return ctx;
  }
  if (!open.empty() && open.back().callee != "if" && !open.back().callee.empty()) {
    ctx.place = Place::Operand;
    ctx.callee = open.back().callee;
    ctx.callee_condition = open.back().condition;
    ctx.operand = open.back().commas;
    return ctx;
  }
  if (last == ">" || last == "<" || last == "=")
    ctx.place = Place::Value;
  else if (last == "variable" || last == "timer" || last == "constant" || last == "alias" || last == "macro")
    ctx.place = Place::NewName;
  else if (in_condition)
    ctx.place = last == "(" || last == "&&" || last == "||" ? Place::Condition : Place::Other;
  else if (braces == 0 && open.empty() && (last.empty() || last == ";" || last == "}"))
    ctx.place = Place::TopLevel;
  else if (last == ")" || last == "{" || last == ";" || last == "}" || last == "else")
    ctx.place = Place::Statement;
  return ctx;
}

}  // namespace rul_lsp

// A small forward scan of the text before the cursor, in two parts: its tokens (words,
// strings, comments skipped), and what the brackets and the last tokens among them say of the
// place after them.
#include "lsp/cursor_context.h"

#include <vector>

#include "common/language_names.h"

namespace rul_lsp {
namespace {

using tarsel::is_name_char;
using tarsel::is_name_letter;

// The tokens of a text, one at a time: a name, "&&" or "||", a string (as its opening quote),
// or any other character alone.
class Tokens {
 public:
  explicit Tokens(std::string_view text) : text_(text) {}

  // The next token; empty at the end of the text.
  std::string_view next() {
    while (i_ < text_.size()) {
      const char ch = text_[i_];
      if (ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n') {
        ++i_;
        continue;
      }
      if (ch == '#' || (ch == '/' && i_ + 1 < text_.size() && text_[i_ + 1] == '/')) {
        const std::size_t end = text_.find('\n', i_);
        if (end == std::string_view::npos) return end_inside();
        i_ = end;
        continue;
      }
      if (ch == '"') {
        const std::size_t end = text_.find_first_of("\"\n", i_ + 1);
        if (end == std::string_view::npos) return end_inside();
        // a string left open on an earlier line is no token
        if (text_[end] == '\n') {
          i_ = end;
          continue;
        }
        return take(end + 1 - i_, 1);
      }
      if (is_name_letter(ch)) {
        std::size_t e = i_;
        while (e < text_.size() && is_name_char(text_[e])) ++e;
        return take(e - i_);
      }
      if (i_ + 1 < text_.size() && ((ch == '&' && text_[i_ + 1] == '&') || (ch == '|' && text_[i_ + 1] == '|')))
        return take(2);
      return take(1);
    }
    return {};
  }

  // Whether the text ends inside a comment or a string.
  bool ended_inside() const { return inside_; }

 private:
  // The token of the next length bytes, shown as its first shown bytes.
  std::string_view take(std::size_t length, std::size_t shown = std::string_view::npos) {
    const std::string_view token = text_.substr(i_, std::min(length, shown));
    i_ += length;
    return token;
  }
  std::string_view end_inside() {
    inside_ = true;
    i_ = text_.size();
    return {};
  }

  std::string_view text_;
  std::size_t i_ = 0;
  bool inside_ = false;
};

// Where the tokens taken so far leave the grammar.
class PlaceAfter {
 public:
  void take(std::string_view token) {
    if (token == "(") {
      const bool rule = last_ == "if";
      open_.push_back(Open{rule ? "if" : (!last_.empty() && is_name_letter(last_[0]) ? std::string(last_) : ""),
                           in_condition_ || rule, 0, before_last_ == "macro"});
      if (rule) in_condition_ = true;
    } else if (token == ")") {
      if (!open_.empty()) {
        if (open_.back().callee == "if") in_condition_ = false;
        open_.pop_back();
      }
    } else if (token == "," && !open_.empty()) {
      ++open_.back().commas;
    } else if (token == "{") {
      ++braces_;
    } else if (token == "}") {
      if (braces_ > 0) --braces_;
    } else if (token == ";") {
      open_.clear();
      in_condition_ = false;
    }
    before_last_ = last_;
    last_ = token;
  }

  CursorContext context() const {
    CursorContext ctx;
    if (!open_.empty() && open_.back().parameters) {
      // a type starts the list and follows each comma; a new name follows the type
      ctx.place = last_ == "(" || last_ == "," ? Place::ParameterType : Place::NewName;
    } else if (!open_.empty() && open_.back().callee != "if" && !open_.back().callee.empty()) {
      ctx.place = Place::Operand;
      ctx.callee = open_.back().callee;
      ctx.callee_condition = open_.back().condition;
      ctx.operand = open_.back().commas;
    } else if (operand(last_) && (in_condition_ || starts_statement(before_last_))) {
      // a name or a value is complete once a blank follows it
      ctx.place = Place::AfterOperand;
      ctx.callee_condition = in_condition_;
      ctx.compared = !starts_operand(before_last_);
    } else if (in_condition_ && last_ == ")") {
      ctx.place = Place::AfterOperand;
      ctx.callee_condition = true;
      ctx.after_call = true;
    } else if (operand(last_)) {
      ctx.place = Place::Nothing;
    } else if (last_ == ">" || last_ == "<" || last_ == "=") {
      ctx.place = Place::Value;
    } else if (last_ == "variable" || last_ == "timer" || last_ == "constant" || last_ == "alias" || last_ == "macro") {
      ctx.place = Place::NewName;
    } else if (in_condition_) {
      ctx.place = last_ == "(" || last_ == "&&" || last_ == "||" ? Place::Condition : Place::Other;
    } else if (braces_ == 0 && open_.empty() && (last_.empty() || last_ == ";" || last_ == "}")) {
      ctx.place = Place::TopLevel;
    } else if (last_ == ")" || last_ == "{" || last_ == ";" || last_ == "}" || last_ == "else") {
      ctx.place = Place::Statement;
    }
    return ctx;
  }

 private:
  // A name that is no keyword, a number or a string.
  static bool operand(std::string_view t) {
    if (t.empty()) return false;
    if (t[0] == '"' || (t[0] >= '0' && t[0] <= '9')) return true;
    return is_name_letter(t[0]) && !tarsel::is_keyword(t);
  }
  // Tokens after which a statement starts, where a name is assigned to.
  static bool starts_statement(std::string_view t) {
    return t == ")" || t == "{" || t == ";" || t == "}" || t == "else";
  }
  // Tokens after which the left side of a comparison starts.
  static bool starts_operand(std::string_view t) { return t == "(" || t == "&&" || t == "||"; }

  struct Open {
    std::string callee;  // the word before the parenthesis; "if" for a rule's condition
    bool condition;      // the parenthesis is inside a condition
    std::size_t commas = 0;
    bool parameters = false;  // a macro definition's parameter list
  };

  std::vector<Open> open_;
  int braces_ = 0;
  bool in_condition_ = false;     // between "if (" and its ")"
  std::string_view last_;         // the last token
  std::string_view before_last_;  // the token before that
};

}  // namespace

CursorContext cursor_context(std::string_view text, std::size_t offset, std::size_t from) {
  text = text.substr(0, std::min(offset, text.size()));
  text.remove_prefix(std::min(from, text.size()));
  std::size_t start = text.size();
  while (start > 0 && is_name_char(text[start - 1])) --start;
  while (start < text.size() && !is_name_letter(text[start])) ++start;
  const std::string prefix(text.substr(start));

  Tokens tokens(text.substr(0, start));
  PlaceAfter place;
  for (std::string_view t = tokens.next(); !t.empty(); t = tokens.next()) place.take(t);
  // in a comment or a string no word fits
  CursorContext ctx = place.context();
  if (tokens.ended_inside()) {
    ctx = CursorContext();
    ctx.place = Place::Nothing;
  }
  ctx.prefix = prefix;
  return ctx;
}

}  // namespace rul_lsp

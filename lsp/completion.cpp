// Completion of statement words with their operands, keywords, and the names of the kind the
// place takes; signature help for statement forms and macro calls.
#include <algorithm>
#include <cctype>
#include <set>
#include <string>

#include "common/encodings.h"
#include "common/language_names.h"
#include "compiler/keywords.h"
#include "compiler/scanner.h"
#include "lsp/cursor_context.h"
#include "lsp/features.h"
#include "lsp/reference.h"
#include "lsp/symbol_text.h"

namespace rul_lsp {
namespace {

using proto::CompletionItem;
using Kind = proto::CompletionItemKind;

// The entries of a statement word for a place: its condition or its action.
std::vector<const StatementEntry*> entries_for(std::string_view word, bool condition) {
  std::vector<const StatementEntry*> out;
  for (const StatementEntry* e : statement_entries(word))
    if (e->condition == condition) out.push_back(e);
  return out;
}

// The text a client inserts, with numbered stops to tab through. A word w with operands name and
// num becomes "w(${1:name}, ${2:num})", and an action gets ";" after it. A form whose label has no
// bracket takes no operands, so the bare word is returned, without ";".
std::string snippet_of(std::string_view word, const StatementForm& f, bool action) {
  std::string s(word);
  if (f.label.find('(') == std::string::npos) return s;
  s += "(";
  for (std::size_t i = 0; i < f.operands.size(); ++i) {
    if (i > 0) s += ", ";
    s += "${" + std::to_string(i + 1) + ":";
    s += f.operands[i];
    s += "}";
  }
  s += ")";
  if (action) s += ";";
  return s;
}

// Collects the items of one answer. The first item of a label wins and later ones are dropped, so
// the order in which the methods below are called decides which kind, detail and snippet a shared
// label shows.
class Completions {
 public:
  Completions(Analysis& a, std::string prefix) : a_(a), prefix_(std::move(prefix)) {}

  void add(CompletionItem item) {
    // The prefix is tested first, so a label that does not match never enters seen_. The insertion
    // must come before the move below, which empties the item.
    if (!starts_with_ignoring_case(item.label, prefix_) || !seen_.insert(item.label).second) return;
    items_.push_back(std::move(item));
  }

  void statements(bool condition) {
    for (const std::string& word : described_words())
      for (const StatementEntry* e : entries_for(word, condition)) {
        const auto forms = forms_of(*e, word);
        CompletionItem item{.label = word, .kind = Kind::Function,
                            .documentation = proto::MarkupContent{entry_markdown(*e)}};
        // The item shows the first form alone; signature_help lists the others. A second entry of
        // the same word and side is dropped by add().
        if (!forms.empty()) {
          item.detail = forms[0].label;
          item.snippet = snippet_of(word, forms[0], !condition);
        }
        add(std::move(item));
      }
    // an alias stands for its word
    each_symbol([&](const rulc::Symbol& s) {
      // The alias is judged by the word it stands for, so it appears in conditions, in actions or
      // in both, just as that word does. It carries no snippet.
      if (s.stype != rulc::ST_ALIAS) return;
      const std::string word(s.string.view());
      if (!entries_for(word, condition).empty())
        add({.label = std::string(s.sname.view()), .kind = Kind::Function, .detail = "alias for " + word});
    });
  }

  void keywords() {
    // In these snippets $0 is where the cursor ends up and ${1:...} is a stop whose sample text is
    // typed over.
    static const std::pair<const char*, const char*> kItems[] = {
        {"if", "if (${1:condition}) $0"},
        {"else", "else $0"},
        {"variable", "variable ${1:name};"},
        {"timer", "timer ${1:name};"},
        {"constant", "constant ${1:name} = ${2:value};"},
        {"alias", "alias ${1:name} = \"${2:word}\";"},
        {"macro", "macro ${1:name}($2) {\n\t$0\n}"},
        {"include", "include ${1:file}"},
    };
    for (const auto& [word, snippet] : kItems)
      add({.label = word, .kind = Kind::Keyword, .snippet = snippet});
  }

  // Names of the kinds the predicate takes.
  template <class F>
  void names(F takes) {
    each_symbol([&](const rulc::Symbol& s) {
      if (!takes(s)) return;
      const Kind kind = s.stype == rulc::ST_VARIABLE || s.stype == rulc::ST_TIMER ? Kind::Variable : Kind::Constant;
      add({.label = std::string(s.sname.view()), .kind = kind, .detail = detail(s)});
    });
  }

  void macros() {
    each_symbol([&](const rulc::Symbol& s) {
      const auto m = macro_signature(a_, s);
      if (!m) return;
      // A macro m with parameters a and b gives "m(${1:a}, ${2:b});". One without parameters gives
      // "m();".
      std::string snippet = std::string(s.sname.view()) + "(";
      for (std::size_t i = 0; i < m->names.size(); ++i)
        snippet += (i > 0 ? ", ${" : "${") + std::to_string(i + 1) + ":" + m->names[i] + "}";
      add({.label = std::string(s.sname.view()), .kind = Kind::Snippet, .detail = m->label, .snippet = snippet + ");"});
    });
  }

  void words(std::span<const tarsel::StatusWord> list) {
    for (const tarsel::StatusWord& w : list)
      add({.label = std::string(w.constant_name), .kind = Kind::Constant, .detail = std::string(w.qstep)});
  }

  void literal(const std::string& text) { add({.label = text, .kind = Kind::Constant}); }

  // Moves the items out, so call it once, after the last add.
  proto::CompletionList result() { return {std::move(items_)}; }

 private:
  template <class F>
  void each_symbol(F f) {
    const auto& symbols = a_.compilation().symbols;
    std::size_t position = 0;
    for (const rulc::Symbol& s : symbols.in_order()) {
      // removed() is asked by place in the order, so position has to advance for skipped symbols
      // too; it stands first in the condition because || would otherwise pass over the increment.
      // The test for an empty name must precede the look at its first letter. Names that begin
      // with "_" are not offered.
      if (symbols.removed(position++) || s.defined == rulc::DEF_NONE || s.sname.empty() || s.sname.view()[0] == '_')
        continue;
      f(s);
    }
  }

  static std::string detail(const rulc::Symbol& s) {
    switch (s.stype) {
      case rulc::ST_VARIABLE: return "variable " + std::to_string(s.snumber);
      case rulc::ST_TIMER: return "timer " + std::to_string(s.snumber);
      case rulc::ST_NUMERIC_CONSTANT: return "= " + std::to_string(s.number);
      case rulc::ST_STRING_CONSTANT: return "= \"" + std::string(s.string.view()) + "\"";
      default: return "";
    }
  }

  Analysis& a_;
  std::string prefix_;
  std::set<std::string> seen_;
  std::vector<CompletionItem> items_;
};

bool is_number(const rulc::Symbol& s) { return s.stype == rulc::ST_NUMERIC_CONSTANT; }
// Unlike is_number, this asks for a string constant defined as DEF_USER, so string constants
// defined in another way are not offered as text.
bool is_text(const rulc::Symbol& s) { return s.stype == rulc::ST_STRING_CONSTANT && s.defined == rulc::DEF_USER; }
bool is_variable(const rulc::Symbol& s) { return s.stype == rulc::ST_VARIABLE || s.stype == rulc::ST_TIMER; }

// An operand the forms of a call take at this place: "num", "text", "name", "status", ...
void operand_items(Completions& out, Analysis& a, const CursorContext& ctx) {
  // A callee with a parameter list is settled here by the declared type of the parameter at the
  // cursor, and the statement forms are not consulted. Past the last parameter nothing is offered.
  if (const rulc::Symbol* m = a.compilation().symbols.find(ctx.callee)) {
    if (const auto* parameters = a.parameters(m)) {
      if (ctx.operand >= parameters->size()) return;
      const rulc::ParamType t = (*parameters)[ctx.operand]->ptype;
      if (t == rulc::ParamType::Number) out.names(is_number);
      else if (t == rulc::ParamType::String) out.names(is_text);
      else out.names(is_variable);
      return;
    }
  }
  // Forms of one word may differ at this place. The set merges their kinds, so a kind that several
  // forms share is looked up once; forms too short to have this operand add nothing.
  std::set<std::string> kinds;
  for (const StatementEntry* e : entries_for(ctx.callee, ctx.callee_condition))
    for (const StatementForm& f : forms_of(*e, ctx.callee))
      if (ctx.operand < f.operands.size()) kinds.insert(f.operands[ctx.operand]);
  for (const std::string& k : kinds) {
    if (k == "num" || k == "maker") out.names(is_number);
    else if (k == "text") out.names(is_text);
    else if (k == "name") out.names(is_variable);
    else if (k == "status") out.words(tarsel::status_words());
    else if (k == "state") out.words(tarsel::io_state_words());
    else if (k.front() == '"') out.literal(k);
  }
}

// What the text before the position a request names says about it.
CursorContext context_at(const OpenDocument& doc, const proto::Position& p) {
  const Position at = doc.position(p);
  // the text is read from the start of the last item on a line of its own before the
  // cursor, where no bracket is open: not from the start of a long program
  const LineIndex& lines = doc.lines();
  const std::string& text = *doc.analysis.files()[0].text;
  // At column 0 the cursor's own line does not count: an item there would begin at the cursor and
  // not before it.
  const auto before_cursor = [&](std::size_t line) { return line < at.line || (line == at.line && at.character > 0); };
  std::size_t from_line = 0;
  const auto& items = doc.analysis.items();
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    const Span& s = it->at;
    if (s.file == 0 && s.column && *s.column == 0 && before_cursor(s.line)) {
      from_line = s.line;
      break;
    }
  }
  // past a fatal error the compiler read no items: a line that starts a rule or a
  // declaration, not far above, does as well
  constexpr std::size_t kLinesUp = 1000;
  for (std::size_t l = at.line + 1; l-- > from_line + 1 && l + kLinesUp > at.line;) {
    // Sixteen bytes hold the longest of the words below, "variable", and the character after it,
    // which shows whether the word ends there.
    const std::string_view line = std::string_view(text).substr(lines.line_start(l), 16);
    std::size_t n = 0;
    while (n < line.size() && tarsel::is_name_letter(line[n])) ++n;
    // A word followed by another name character is a longer name, not a keyword. An indented line
    // has n == 0, and its empty word matches none of the keywords.
    if (n == line.size() || tarsel::is_name_char(line[n]) || !before_cursor(l)) continue;
    const std::string_view word = line.substr(0, n);
    if (word == "if" || word == "variable" || word == "timer" || word == "constant" || word == "alias" ||
        word == "macro" || word == "include") {
      from_line = l;
      break;
    }
  }
  return cursor_context(text, lines.line_start(at.line) + at.character, lines.line_start(from_line));
}

proto::CompletionList completion(const OpenDocument& doc, const proto::TextDocumentPositionParams& params) {
  Analysis& a = doc.analysis;
  const CursorContext ctx = context_at(doc, params.position);
  Completions out(a, ctx.prefix);
  // The place found by context_at picks the sources, and add() narrows them by the prefix already
  // typed.
  switch (ctx.place) {
    case Place::TopLevel: out.keywords(); break;
    case Place::Condition:
      out.statements(true);
      out.names(is_variable);
      break;
    case Place::Statement:
      out.statements(false);
      out.names(is_variable);
      out.macros();
      // The letter test is stricter than add(), which ignores case: "else" is offered for an empty
      // prefix or one that starts with a small "e".
      if (ctx.prefix.empty() || ctx.prefix[0] == 'e') out.add({.label = "else", .kind = Kind::Keyword});
      break;
    case Place::Operand: operand_items(out, a, ctx); break;
    case Place::Value:
      out.names(is_number);
      out.names(is_variable);
      break;
    case Place::AfterOperand:
      if (!ctx.callee_condition) {
        for (const char* op : {"=", "+=", "-=", "*=", "/="}) out.add({.label = op, .kind = Kind::Operator});
        break;
      }
      // The two tests are not exclusive. After a call that has not been compared, both lists are
      // offered, since the call may be compared or may stand as a condition by itself. After a
      // plain operand a comparison has to come first.
      if (!ctx.compared)
        for (const char* op : {">", "<", "!=", "=", "B>", "B<", "B!=", "B="}) out.add({.label = op, .kind = Kind::Operator});
      if (ctx.compared || ctx.after_call)
        for (const char* op : {"&&", "||", ")"}) out.add({.label = op, .kind = Kind::Operator});
      break;
    case Place::NewName:
    case Place::Nothing: break;
    case Place::ParameterType:
      for (const char* type : {"number", "string", "variable"})
        out.add({.label = type, .kind = Kind::Keyword});
      break;
    // The order matters here. A word that is both condition and action keeps its condition item,
    // whose snippet has no ";", and aliases added by statements() keep their "alias for" detail
    // when names() meets them again.
    case Place::Other:
      out.keywords();
      out.statements(true);
      out.statements(false);
      out.names([](const rulc::Symbol&) { return true; });
      break;
  }
  return out.result();
}

// Lists the forms of the call around the cursor and marks the one and the operand being typed. A
// macro has a single form and takes precedence over a statement word of the same name. Outside an
// operand, or for a callee without forms, there is no answer.
std::optional<proto::SignatureHelp> signature_help(const OpenDocument& doc,
                                                   const proto::TextDocumentPositionParams& params) {
  Analysis& a = doc.analysis;
  const CursorContext ctx = context_at(doc, params.position);
  if (ctx.place != Place::Operand) return std::nullopt;
  std::vector<StatementForm> forms;
  const rulc::Symbol* m = a.compilation().symbols.find(ctx.callee);
  if (const auto macro = m ? macro_signature(a, *m) : std::nullopt) {
    forms.push_back(StatementForm{macro->label, macro->parameters, "macro"});
  } else {
    for (const StatementEntry* e : entries_for(ctx.callee, ctx.callee_condition))
      for (StatementForm& f : forms_of(*e, ctx.callee)) forms.push_back(std::move(f));
  }
  if (forms.empty()) return std::nullopt;
  proto::SignatureHelp help;
  // forms.size() means that no form has been chosen yet.
  std::size_t active = forms.size();
  for (std::size_t i = 0; i < forms.size(); ++i) {
    const StatementForm& f = forms[i];
    proto::SignatureInformation& sig = help.signatures.emplace_back();
    sig.label = f.label;
    // The search starts at the bracket so that an operand is not found inside the word itself, and
    // moves on past each match so that equal operands get their own ranges. In "w(num, num)" they
    // are 2 to 5 and 7 to 10, the end not included. A label without a bracket yields no ranges.
    std::size_t from = f.label.find('(');
    for (const std::string& o : f.operands) {
      const std::size_t begin = f.label.find(o, from);
      if (begin == std::string::npos) break;
      sig.parameters.emplace_back(begin, begin + o.size());
      from = begin + o.size();
    }
    if (!f.what.empty()) sig.documentation = f.what;
    // The first form long enough for the cursor's operand is marked: with forms of one and two
    // operands and the cursor in the second operand, that is form 1. If none is long enough, form
    // 0 is marked below.
    if (active == forms.size() && ctx.operand < f.operands.size()) active = i;
  }
  help.activeSignature = active == forms.size() ? 0 : active;
  help.activeParameter = ctx.operand;
  return help;
}

}  // namespace

void add_completion(Requests& r) {
  // Clients ask for completion by themselves while a name is typed; these characters make them ask
  // at the start of an operand as well, where the prefix is still empty.
  r.capabilities.completionProvider = proto::CompletionOptions{{"(", ","}};
  r.capabilities.signatureHelpProvider = proto::CompletionOptions{{"(", ","}};
  r.add_about_document<proto::TextDocumentPositionParams>("textDocument/completion", completion);
  r.add_about_document<proto::TextDocumentPositionParams>("textDocument/signatureHelp", signature_help);
}

}  // namespace rul_lsp

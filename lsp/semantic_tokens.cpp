// Semantic tokens of the names: what each is, and an alias coloured as the word it stands
// for, which a grammar cannot know.
#include <algorithm>
#include <string>

#include "compiler/keywords.h"
#include "lsp/features.h"

namespace rul_lsp {
namespace {

// The legend's types and modifiers, in order.
enum TokenType { kKeyword, kFunction, kVariable, kParameter, kMacro, kEnumMember, kString, kNumber };
// Tokens carry only an index into this list, so it must keep the order of TokenType: kMacro is 4
// and stands for "macro", the fifth string.
const char* const kTypes[] = {"keyword", "function", "variable", "parameter", "macro", "enumMember", "string", "number"};
enum TokenModifier { kDeclaration = 1, kReadonly = 2, kDefaultLibrary = 4 };
// The string at index i stands for bit 1 << i of TokenModifier. A numeric constant defined by the
// system gets kReadonly | kDefaultLibrary, which is 2 + 4 = 6.
const char* const kModifiers[] = {"declaration", "readonly", "defaultLibrary"};

// A statement word is a function of the controller; the others are keywords.
int word_type(int code) {
  return rulc::is_statement_word(code) ? kFunction : kKeyword;
}

// An alias takes the type of the word its text names. Any kind without a case of its own is a
// macro if the analysis has parameters for it, else a variable.
int type_of(const Analysis& a, const NameUse& n) {
  const rulc::Symbol& s = *n.symbol;
  switch (s.stype) {
    case rulc::ST_ALIAS: return word_type(rulc::keyword_code(s.string.view()));
    case rulc::ST_VARIABLE:
    case rulc::ST_TIMER: return kVariable;
    case rulc::ST_NUMERIC_CONSTANT: return s.defined == rulc::DEF_SYSTEM ? kEnumMember : kNumber;
    case rulc::ST_STRING_CONSTANT: return s.defined == rulc::DEF_SYSTEM ? kEnumMember : kString;
    case rulc::ST_MACRO_PARAMETER: return kParameter;
    default: return a.parameters(&s) ? kMacro : kVariable;
  }
}

int modifiers_of(const NameUse& n) {
  int m = n.definition ? kDeclaration : 0;
  const int type = n.symbol->stype;
  if (type == rulc::ST_NUMERIC_CONSTANT || type == rulc::ST_STRING_CONSTANT) m |= kReadonly;
  if (n.symbol->defined == rulc::DEF_SYSTEM) m |= kDefaultLibrary;
  return m;
}

proto::SemanticTokens semantic_tokens(const OpenDocument& doc, const proto::DocumentParams&) {
  const Analysis& a = doc.analysis;
  std::vector<const NameUse*> uses;
  for (const NameUse& n : a.names())
    if (n.at.file == 0 && n.at.column && n.at.length > 0) uses.push_back(&n);
  auto before = [](const NameUse* x, const NameUse* y) {
    return std::pair(x->at.line, *x->at.column) < std::pair(y->at.line, *y->at.column);
  };
  // The encoding below subtracts positions as unsigned numbers, so the uses must go up by line and
  // column. The sort keeps uses of one place in reading order, and the loop takes the first.
  std::stable_sort(uses.begin(), uses.end(), before);
  proto::SemanticTokens out;
  std::vector<std::size_t>& data = out.data;
  std::size_t line = 0, column = 0;
  const NameUse* last = nullptr;
  for (const NameUse* n : uses) {
    // a document that includes itself reads its names more than once
    if (last && !before(last, n)) continue;
    last = n;
    const proto::Range r = doc.range(n->at);
    const std::size_t begin = r.start.character, end = r.end.character;
    data.push_back(n->at.line - line);
    data.push_back(n->at.line == line ? begin - column : begin);
    data.push_back(end - begin);
    data.push_back(static_cast<std::size_t>(type_of(a, *n)));
    data.push_back(static_cast<std::size_t>(modifiers_of(*n)));
    line = n->at.line;
    column = begin;
  }
  return out;
}

}  // namespace

void add_semantic_tokens(Requests& r) {
  // The legend must reach the client with the capabilities, since the numbers in a token mean
  // nothing without it.
  r.capabilities.semanticTokensProvider = proto::SemanticTokensLegend{
      {std::begin(kTypes), std::end(kTypes)}, {std::begin(kModifiers), std::end(kModifiers)}};
  r.add_about_document<proto::DocumentParams>("textDocument/semanticTokens/full", semantic_tokens);
}

}  // namespace rul_lsp

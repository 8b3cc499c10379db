// Aliases: a name that the scanner hands over as a keyword, connective or operator.
#include "compiler/aliases.h"

#include <array>
#include <string_view>

#include "compiler/diagnostics.h"
#include "compiler/keywords.h"
#include "compiler/scanner.h"
#include "compiler/symbols.h"

namespace rulc {
namespace {

struct AliasWord {
  std::string_view word;
  int code;
};

// Besides every keyword, an alias may stand for a connective or an operator. "=" stands for
// "=" and "==", "B!" for "B!=" and "B!==", "B=" for "B=" and "B==".
constexpr std::array<AliasWord, 14> kOperatorWords = {{
    {"&&", T_AND}, {"||", T_OR},
    {"=", T_EQUALS}, {"+=", T_ADD_ASSIGN}, {"-=", T_SUBTRACT_ASSIGN},
    {"*=", T_MULTIPLY_ASSIGN}, {"/=", T_DIVIDE_ASSIGN},
    {">", T_GREATER}, {"<", T_LESS}, {"!=", T_NOT_EQUAL}, {"B>", T_BECOMES_GREATER},
    {"B<", T_BECOMES_LESS}, {"B!", T_BECOMES_NOT_EQUAL}, {"B=", T_BECOMES_EQUAL},
}};

int alias_code(std::string_view word) {
  if (int code = keyword_code(word)) return code;
  for (const AliasWord& a : kOperatorWords)
    if (a.word == word) return a.code;
  return 0;
}

}  // namespace

void define_alias(Compilation& c, Symbol* name, const String* word) {
  const std::string& text = word->value;
  if (name->defined != DEF_NONE) {
    if (name->stype == ST_STRING_CONSTANT)
      warning(c, c.declared_name, "Overwriting %s definition of %s (was \"%s\", now function \"%s\")",
              origin_name(name->defined), name->sname.c_str(), name->string.c_str(),
              text.c_str());
    else if (name->stype == ST_NUMERIC_CONSTANT)
      warning(c, c.declared_name, "Overwriting %s definition of %s (was %d, now function \"%s\")",
              origin_name(name->defined), name->sname.c_str(), name->number, text.c_str());
    else
      warning(c, c.declared_name,
              "Overwriting user definition of %s (was function \"%s\", now function \"%s\")",
              name->sname.c_str(), name->string.c_str(), text.c_str());
  }
  name->string = c.symbols.keep(text);
  name->stype = ST_ALIAS;
  const int code = alias_code(text);
  if (code == 0) fatal(c, place_of(c, word), kUsedUp, "statement not found (%s)", text.c_str());
  name->number = code;
  stamp_definition(c, *name);
}

}  // namespace rulc

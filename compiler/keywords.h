// The keywords of the rule language as the scanner and the aliases read them: the words of
// common/language_names.h, each with its token.
#pragma once

#include <span>
#include <string_view>

namespace rulc {

// A keyword and the token code it is read as (a TokenCode of scanner.h).
struct Keyword {
  std::string_view word;
  int code;
};

// Every keyword, sorted by word. The word include is not among them: it names a file and
// gives no token. An alias may stand for any of these words.
std::span<const Keyword> keywords();

// The code of a keyword of the language, or 0 when the word is none. The scanner asks for
// every name it reads, and most names are told apart from the keywords by their first byte
// and their length alone.
int keyword_code(std::string_view word);

// Whether a token code is that of a word that begins a condition or an action (a statement
// word), not a declaration's, a macro's or if's and else's.
bool is_statement_word(int code);

}  // namespace rulc

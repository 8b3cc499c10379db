// The keywords of the rule language: the one list of them, which the scanner and the aliases
// read.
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

}  // namespace rulc

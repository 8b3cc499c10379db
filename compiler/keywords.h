// The keywords of the rule language: the one list of them, which the scanner and the aliases
// read.
#pragma once

#include <array>
#include <cstdint>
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

// Per first byte, a bit for each length of the keywords that begin with it: every name the
// scanner reads is looked up, and most are told apart from the keywords by this alone.
extern const std::array<std::uint32_t, 256> kKeywordLengths;
int find_keyword(std::string_view word);

// The code of a keyword of the language, or 0 when the word is none.
inline int keyword_code(std::string_view word) {
  if (word.empty() || word.size() >= 32 ||
      !(kKeywordLengths[static_cast<unsigned char>(word[0])] >> word.size() & 1))
    return 0;
  return find_keyword(word);
}

}  // namespace rulc
